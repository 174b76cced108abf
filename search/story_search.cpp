#include "search/story_search.h"

#include <algorithm>
#include <cstring>

#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "search/pcre2_functions.h"
#include "search/width_folding.h"
#include "story/stored_form.h"

namespace qor {

namespace {

// A line break, a colon or a "&" that may start a "&#58;".
bool HasLineBreakOrColon(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c == u':' || c == u'\r' || c == u'\n' || c == u'&'; });
}

// A stored "::" and a CR LF, CR or LF each become one "\n", from the left,
// and a colon written "&#58;" a ":", as the message box shows the message.
// `starts` (one per unit and the end) follows the text when given. In place:
// the text only gets shorter.
void CollapseLineBreaks(std::u16string& text, std::vector<std::uint32_t>* starts)
{
    if (!HasLineBreakOrColon(text))
        return;
    char16_t* units = text.data();
    std::size_t kept = 0;
    ForEachStoredPart(std::u16string_view(text), [&](StoredPart kind, std::size_t from, std::size_t to) {
        if (kind != StoredPart::Text) {
            units[kept] = kind == StoredPart::LineBreak ? u'\n' : u':';
            if (starts)
                (*starts)[kept] = (*starts)[from];
            ++kept;
            return;
        }
        if (kept != from) {
            std::memmove(units + kept, units + from, (to - from) * sizeof(char16_t));
            if (starts)
                std::memmove(starts->data() + kept, starts->data() + from, (to - from) * sizeof(std::uint32_t));
        }
        kept += to - from;
    });
    if (starts) {
        (*starts)[kept] = starts->back();
        starts->resize(kept + 1);
    }
    text.resize(kept);
}

// A pattern typed with CR LF or CR means the line breaks the text shows as "\n".
std::u16string WithPlainLineBreaks(std::u16string_view pattern)
{
    std::u16string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'\r' && i + 1 < pattern.size() && pattern[i + 1] == u'\n')
            continue;
        out += pattern[i] == u'\r' ? u'\n' : pattern[i];
    }
    return out;
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The pattern folded as the text is; in a regular expression, punctuation that
// folding made ASCII ("（" to "(") stays a plain character.
std::u16string FoldedRegexPattern(std::u16string_view pattern)
{
    const FoldedText folded(pattern);
    std::u16string out;
    out.reserve(folded.text().size());
    for (std::size_t i = 0; i < folded.text().size(); ++i) {
        const char16_t c = folded.text()[i];
        if (folded.isFolded(static_cast<std::ptrdiff_t>(i)) && c < 0x80 && !IsAsciiLetterOrDigit(c) && !IsAsciiSpace(c))
            out += u'\\';
        out += c;
    }
    return out;
}

std::string ErrorMessage(int code)
{
    PCRE2_UCHAR16 message[256];
    const int length = Pcre2().pcre2_get_error_message(code, message, sizeof message / sizeof message[0]);
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(message[i]);  // PCRE2's messages are ASCII
    return text;
}

constexpr std::size_t LinkFieldCount = LinkCount;

} // namespace

std::string FieldKey(FieldId field)
{
    switch (field.kind) {
    case FieldKind::Title:
        return "title";
    case FieldKind::Message:
        return "message";
    case FieldKind::LinkText:
        break;
    }
    return "link" + std::to_string(field.link);
}

std::vector<FieldId> SearchedFields()
{
    std::vector<FieldId> fields;
    fields.reserve(1 + PageCount * (1 + LinkFieldCount));
    fields.push_back({FieldKind::Title, 0, 0});
    for (int page = 1; page <= PageCount; ++page) {
        fields.push_back({FieldKind::Message, page, 0});
        for (int link = 1; link <= LinkCount; ++link)
            fields.push_back({FieldKind::LinkText, page, link});
    }
    return fields;
}

const std::string& FieldBytes(const Story& story, FieldId field)
{
    switch (field.kind) {
    case FieldKind::Title:
        return story.title;
    case FieldKind::Message:
        return story.pages.at(static_cast<std::size_t>(field.page - 1)).message;
    case FieldKind::LinkText:
        break;
    }
    return story.pages.at(static_cast<std::size_t>(field.page - 1)).links.at(static_cast<std::size_t>(field.link - 1)).text;
}

std::string& FieldBytes(Story& story, FieldId field)
{
    return const_cast<std::string&>(FieldBytes(static_cast<const Story&>(story), field));
}

std::u16string ShownText(const Story& story, FieldId field)
{
    std::u16string text = DecodeSjisToUtf16(FieldBytes(story, field));
    if (field.kind == FieldKind::Message)
        CollapseLineBreaks(text, nullptr);
    DecodeReferences(text);
    return text;
}

std::u16string ShownText(const Story& story, FieldId field, std::vector<std::uint32_t>& byteStarts)
{
    std::u16string text = DecodeSjisToUtf16(FieldBytes(story, field), byteStarts);
    if (field.kind == FieldKind::Message)
        CollapseLineBreaks(text, &byteStarts);
    DecodeReferences(text, &byteStarts);
    return text;
}

// The compiled pattern; matching data is made per search of a text, so one
// TextSearch may serve several threads.
struct TextSearch::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { Pcre2().pcre2_code_free(code); }
};

TextSearch::TextSearch(std::u16string_view pattern, SearchOptions options)
    : options_(options)
{
    if (pattern.empty()) {
        problem_ = Problem::EmptyPattern;
        error_ = "the search text is empty";
        return;
    }
    // Both kinds go through the engine: a plain text as a literal, so that
    // ignoring case folds every script alike.
    std::uint32_t flags = PCRE2_UTF;
    if (options.ignoreCase)
        flags |= PCRE2_CASELESS;
    std::u16string source;
    if (options.regex) {
        flags |= PCRE2_UCP | PCRE2_MULTILINE;
        source = options.ignoreWidth ? FoldedRegexPattern(pattern) : std::u16string(pattern);
    } else {
        flags |= PCRE2_LITERAL;
        source = WithPlainLineBreaks(pattern);
        if (options.ignoreWidth)
            source = FoldedText(source).text();
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    // Loaded before the compiled pattern exists, whose end frees it with PCRE2.
    const Pcre2Functions& pcre2 = Pcre2();
    auto compiled = std::make_shared<Compiled>();
    compiled->code = pcre2.pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags, &code,
                                         &offset, nullptr);
    if (!compiled->code) {
        problem_ = Problem::BadRegex;
        error_ = "bad regular expression: " + ErrorMessage(code) + " at character " + std::to_string(offset + 1);
        return;
    }
    pcre2.pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);  // without JIT it matches all the same, slower
    compiled_ = std::move(compiled);
}

std::string TextSearch::errorText() const
{
    return error_;
}

bool TextSearch::forEachIn(std::u16string_view text, const Found& found) const
{
    const Pcre2Functions& pcre2 = Pcre2();
    pcre2_code* code = compiled_->code;
    const std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
            pcre2.pcre2_match_data_create_from_pattern(code, nullptr), pcre2.pcre2_match_data_free);
    if (!data)
        throw std::bad_alloc();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    const std::size_t size = text.size();
    Groups groups;
    std::size_t offset = 0;
    std::uint32_t options = 0;
    while (offset <= size) {
        const int result = pcre2.pcre2_match(code, subject, size, offset, options, data.get(), nullptr);
        if (result == PCRE2_ERROR_NOMATCH) {
            if ((options & PCRE2_ANCHORED) == 0)
                return true;
            // No other match where an empty one was: one character on, a surrogate pair whole.
            options = PCRE2_NO_UTF_CHECK;
            offset += offset + 1 < size && text[offset] >= 0xD800 && text[offset] <= 0xDBFF
                                  && text[offset + 1] >= 0xDC00 && text[offset + 1] <= 0xDFFF
                              ? 2
                              : 1;
            continue;
        }
        if (result < 0)
            return false;  // the engine's limit of steps, depth or memory
        const PCRE2_SIZE* vector = pcre2.pcre2_get_ovector_pointer(data.get());
        // Groups up to the last one that took part, as many as the match reports.
        groups.assign(static_cast<std::size_t>(2 * result), -1);
        for (int g = 0; g < result; ++g) {
            if (vector[2 * g] != PCRE2_UNSET) {
                groups[static_cast<std::size_t>(2 * g)] = static_cast<std::ptrdiff_t>(vector[2 * g]);
                groups[static_cast<std::size_t>(2 * g + 1)] = static_cast<std::ptrdiff_t>(vector[2 * g + 1]);
            }
        }
        const auto start = static_cast<std::ptrdiff_t>(vector[0]);
        const auto end = static_cast<std::ptrdiff_t>(vector[1]);
        found(start, end - start, groups);
        offset = static_cast<std::size_t>(end);
        // After an empty match the next may not be empty at the same place.
        // The first call checked that the text is valid UTF-16; checking it
        // again from each match to the end would make a line of many matches
        // cost the square of its length.
        options = (start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0) | PCRE2_NO_UTF_CHECK;
    }
    return true;
}

bool TextSearch::forEachMatch(std::u16string_view text, const Found& found) const
{
    if (!isValid() || text.empty())
        return true;
    if (!options_.ignoreWidth)
        return forEachIn(text, found);
    // Matched on the folded text, reported on the original.
    const FoldedText folded(text);
    Groups original;
    return forEachIn(folded.text(), [&](std::ptrdiff_t start, std::ptrdiff_t length, const Groups& groups) {
        original.resize(groups.size());
        for (std::size_t g = 0; g + 1 < groups.size(); g += 2) {
            const bool took = groups[g] >= 0;
            original[g] = took ? folded.originalStart(groups[g]) : -1;
            original[g + 1] = took ? folded.originalEnd(groups[g], groups[g + 1]) : -1;
        }
        found(folded.originalStart(start), folded.originalEnd(start, start + length) - folded.originalStart(start),
              original);
    });
}

SearchLimitError::SearchLimitError(FieldId field)
    : std::runtime_error("the regular expression took more steps than the matching engine allows in the "
                         + (field.kind == FieldKind::Title ? std::string("title")
                                                           : FieldKey(field) + " of page " + std::to_string(field.page))
                         + "; make it simpler (a nested repeat such as (a+)+ takes steps without end)"),
      field_(field)
{
}

void ForEachMatchInText(std::u16string_view shown, FieldId field, const TextSearch& search,
                        const std::function<void(const TextMatch& match, const TextSearch::Groups& groups)>& found)
{
    int line = 1;
    std::ptrdiff_t counted = 0;  // line breaks are counted up to here
    const bool complete = search.forEachMatch(
            shown, [&](std::ptrdiff_t start, std::ptrdiff_t length, const TextSearch::Groups& groups) {
                if (field.kind == FieldKind::Message) {
                    line += static_cast<int>(std::count(shown.begin() + counted, shown.begin() + start, u'\n'));
                    counted = start;
                }
                found(TextMatch{field, start, length, line}, groups);
            });
    if (!complete)
        throw SearchLimitError(field);
}

std::vector<TextMatch> FindInText(std::u16string_view shown, FieldId field, const TextSearch& search)
{
    std::vector<TextMatch> matches;
    ForEachMatchInText(shown, field, search,
                       [&](const TextMatch& match, const TextSearch::Groups&) { matches.push_back(match); });
    return matches;
}

std::vector<TextMatch> FindInStory(const Story& story, const TextSearch& search)
{
    std::vector<TextMatch> matches;
    if (!search.isValid())
        return matches;
    for (const FieldId& field : SearchedFields()) {
        if (FieldBytes(story, field).empty())
            continue;
        std::vector<TextMatch> found = FindInText(ShownText(story, field), field, search);
        matches.insert(matches.end(), found.begin(), found.end());
    }
    return matches;
}

MatchContext ContextOf(std::u16string_view text, const TextMatch& match, std::ptrdiff_t width)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    const std::ptrdiff_t end = match.start + match.length;
    // One character beyond the width on each side tells whether the line goes on.
    const std::ptrdiff_t lookFrom = std::max<std::ptrdiff_t>(0, match.start - width - 1);
    const std::ptrdiff_t lookTo = std::min<std::ptrdiff_t>(size, end + width + 1);
    const std::size_t before = text.substr(lookFrom, match.start - lookFrom).rfind(u'\n');
    const std::size_t after = text.substr(end, lookTo - end).find(u'\n');
    const std::ptrdiff_t breakBefore = before == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(before);
    const std::ptrdiff_t breakAfter = after == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(after);
    MatchContext context;
    context.cutBefore = breakBefore < 0 && match.start - lookFrom > width;
    context.cutAfter = breakAfter < 0 && lookTo - end > width;
    const std::ptrdiff_t from = context.cutBefore ? match.start - width : breakBefore < 0 ? lookFrom : lookFrom + breakBefore + 1;
    const std::ptrdiff_t to = context.cutAfter ? end + width : breakAfter < 0 ? lookTo : end + breakAfter;
    context.before = text.substr(from, match.start - from);
    context.match = text.substr(match.start, match.length);
    std::replace(context.match.begin(), context.match.end(), u'\n', u'\u21B5');
    context.after = text.substr(end, to - end);
    return context;
}

} // namespace qor
