#pragma once
// Replace across the whole story. A replacement goes in through the same
// conversion as typing: a character that Shift_JIS cannot hold becomes "&#N;",
// a line break in a message becomes "::". Only the bytes of each match are
// replaced, so a field that no match touches, and the rest of a field that
// one does, keep their bytes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/story_search.h"
#include "story/story.h"

namespace qor {

struct Replacement {
    TextMatch match;
    std::u16string text;  // what replaced the match, as shown (groups filled in)
};

struct ReplaceResult {
    Story story;                        // the story after the replacements; unchanged when refused
    std::vector<Replacement> replaced;  // in story order
    // A title or link text that the replacement would give a line break; nothing is replaced then.
    std::optional<FieldId> refusedField;
    bool ok() const { return !refusedField; }
    int count() const { return static_cast<int>(replaced.size()); }
};

// Replaces every match. In a regular-expression search `\1`..`\9` and
// `$1`..`$9` stand for the groups, `\0`, `$0` and `$&` for the whole match,
// `\n` for a line break, `\t` for a tab, `\\` and `$$` for "\" and "$";
// a plain search's replacement is taken as it is.
ReplaceResult ReplaceAll(const Story& story, const TextSearch& search, std::u16string_view replacement);

// Replaces only `match`, when the search still finds exactly it in its field;
// otherwise nothing (count 0).
ReplaceResult ReplaceOne(const Story& story, const TextSearch& search, std::u16string_view replacement,
                         const TextMatch& match);

} // namespace qor
