#pragma once
// Find across the whole story: the title, every message as the message box
// shows it (each stored "::" a line break) and every link text. Matching is on
// the characters of the decoded text, never on Shift_JIS bytes, so "\" or "|"
// never matches the trail byte of a double-byte character.
// Texts are UTF-16, positions in UTF-16 units, as the window's text boxes count them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"

namespace qor {

enum class FieldKind { Title, Message, LinkText };

struct FieldId {
    FieldKind kind = FieldKind::Title;
    int page = 0;  // 1..99; 0 for the title
    int link = 0;  // 1..5 for a link text, else 0
    bool operator==(const FieldId&) const = default;
};

// "title", "message", "link1".."link5": the field's name in the command-line tool's output.
std::string FieldKey(FieldId field);

// Every searched field in story order: the title, then for each page its
// message and its five link texts.
std::vector<FieldId> SearchedFields();

const std::string& FieldBytes(const Story& story, FieldId field);
std::string& FieldBytes(Story& story, FieldId field);

// The field's text as the author sees it: in a message every stored "::" and
// every CR LF, CR or LF is one "\n", as in the message box.
std::u16string ShownText(const Story& story, FieldId field);
// The same, and where the bytes of each unit of the text start in the field's
// stored bytes, with the end of the bytes after the last.
std::u16string ShownText(const Story& story, FieldId field, std::vector<std::uint32_t>& byteStarts);

struct SearchOptions {
    bool regex = false;        // a Perl-compatible pattern with Unicode properties; ^ and $ at every line
    bool ignoreCase = false;   // ASCII and full-width Latin alike
    bool ignoreWidth = false;  // full-width and half-width forms alike ("ＡＢＣ" finds "ABC")
};

struct TextMatch {
    FieldId field;
    std::ptrdiff_t start = 0;  // in the field's shown text, in UTF-16 units
    std::ptrdiff_t length = 0;
    int line = 1;  // line of the start within a message; 1 in the other fields
    bool operator==(const TextMatch&) const = default;
};

// One compiled search text with its options.
class TextSearch {
public:
    enum class Problem { None, EmptyPattern, BadRegex };

    TextSearch(std::u16string_view pattern, SearchOptions options);

    bool isValid() const { return problem_ == Problem::None; }
    Problem problem() const { return problem_; }
    // English reason when not valid: "the search text is empty", or the
    // regular expression's fault and where it is.
    std::string errorText() const;
    const SearchOptions& options() const { return options_; }

    // Start and end of each capturing group in the searched text, group 0
    // the whole match; -1, -1 for a group that took no part.
    using Groups = std::vector<std::ptrdiff_t>;
    using Found = std::function<void(std::ptrdiff_t start, std::ptrdiff_t length, const Groups& groups)>;
    // Calls `found` for each match in `text`, from the left, without overlaps.
    // False when the regular expression engine gave up before the end of the
    // text (its limit of steps or memory), so later matches may be missing.
    bool forEachMatch(std::u16string_view text, const Found& found) const;

private:
    struct Compiled;
    bool forEachIn(std::u16string_view text, const Found& found) const;

    SearchOptions options_;
    Problem problem_ = Problem::None;
    std::string error_;
    std::shared_ptr<const Compiled> compiled_;  // the pattern, plain or not, compiled by the matching engine
};

// A search the regular expression engine gave up on (too many steps, as a
// pattern like (a+)+$ takes on a long text): reported, never taken for "no match".
class SearchLimitError : public std::runtime_error {
public:
    explicit SearchLimitError(FieldId field);
    FieldId field() const { return field_; }

private:
    FieldId field_;
};

// Calls `found` for each match in one field's shown text, with its groups.
// Throws SearchLimitError when the engine gives up on the field.
void ForEachMatchInText(std::u16string_view shown, FieldId field, const TextSearch& search,
                        const std::function<void(const TextMatch& match, const TextSearch::Groups& groups)>& found);
// The matches in one field's shown text. Throws SearchLimitError.
std::vector<TextMatch> FindInText(std::u16string_view shown, FieldId field, const TextSearch& search);
// The matches in the whole story, in story order. Throws SearchLimitError.
std::vector<TextMatch> FindInStory(const Story& story, const TextSearch& search);

// A match within its line, for a list of results: up to `width` characters
// on each side, cut at the line's ends; line breaks inside the match show as "↵".
// Looks at no more of the text than that, so ten thousand matches in one
// long line cost no more than their contexts.
struct MatchContext {
    std::u16string before;
    std::u16string match;
    std::u16string after;
    bool cutBefore = false;  // the line goes on before `before`
    bool cutAfter = false;
};
MatchContext ContextOf(std::u16string_view shown, const TextMatch& match, std::ptrdiff_t width = 30);

} // namespace qor
