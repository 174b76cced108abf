#include "search/story_replace.h"

#include <algorithm>

#include "encoding/sjis_codec.h"

namespace qor {

namespace {

// The replacement text taken apart once: literal runs and group numbers.
class ReplacementTemplate {
public:
    ReplacementTemplate(std::u16string_view replacement, bool regex)
    {
        if (!regex) {
            parts_.push_back({std::u16string(replacement), -1});
            return;
        }
        std::u16string literal;
        for (std::size_t i = 0; i < replacement.size(); ++i) {
            const char16_t c = replacement[i];
            const char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
            int group = -1;
            // ASCII digits only: "$１" is text.
            if ((c == u'\\' || c == u'$') && next >= u'0' && next <= u'9')
                group = next - u'0';
            else if (c == u'$' && next == u'&')
                group = 0;
            if (group >= 0) {
                flush(literal);
                parts_.push_back({{}, group});
                ++i;
            } else if (c == u'\\' && next == u'n') {
                literal += u'\n';
                ++i;
            } else if (c == u'\\' && next == u't') {
                literal += u'\t';
                ++i;
            } else if ((c == u'\\' && next == u'\\') || (c == u'$' && next == u'$')) {
                literal += c;
                ++i;
            } else {
                literal += c;
            }
        }
        flush(literal);
    }

    bool usesGroups() const
    {
        return std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.group >= 0; });
    }

    std::u16string expand(std::u16string_view shown, const TextSearch::Groups& groups) const
    {
        std::u16string out;
        for (const Part& part : parts_) {
            if (part.group < 0) {
                out += part.literal;
                continue;
            }
            const auto g = static_cast<std::size_t>(2 * part.group);
            if (g + 1 < groups.size() && groups[g] >= 0)
                out += shown.substr(static_cast<std::size_t>(groups[g]), static_cast<std::size_t>(groups[g + 1] - groups[g]));
        }
        return out;
    }

private:
    struct Part {
        std::u16string literal;
        int group;  // -1 for a literal run
    };

    void flush(std::u16string& literal)
    {
        if (!literal.empty())
            parts_.push_back({literal, -1});
        literal.clear();
    }

    std::vector<Part> parts_;
};

bool HasLineBreak(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// The replacement's bytes for the field, converted as typing into it converts:
// in a message each CR LF, CR or LF becomes "::".
std::string FieldBytesOf(std::u16string_view shown, FieldKind kind)
{
    if (kind != FieldKind::Message)
        return EncodeSjisFromUtf16(shown);
    std::u16string stored;
    stored.reserve(shown.size() + 8);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'\r' && i + 1 < shown.size() && shown[i + 1] == u'\n')
            continue;
        if (shown[i] == u'\r' || shown[i] == u'\n')
            stored += u"::";
        else
            stored += shown[i];
    }
    return EncodeSjisFromUtf16(stored);
}

// Replaces the matches in one field that `wanted` accepts; false when a line
// break would go into a title or link text.
template <typename Wanted>
bool ReplaceInField(Story& story, FieldId field, const TextSearch& search, const ReplacementTemplate& replacement,
                    Wanted wanted, std::vector<Replacement>& replaced)
{
    std::string& bytes = FieldBytes(story, field);
    if (bytes.empty())
        return true;
    std::vector<std::uint32_t> byteStarts;
    const std::u16string shown = ShownText(story, field, byteStarts);
    // Without groups every match gets the same bytes: convert them once.
    const bool fixed = !replacement.usesGroups();
    const std::u16string fixedText = fixed ? replacement.expand(shown, {}) : std::u16string();
    const std::string fixedBytes = fixed ? FieldBytesOf(fixedText, field.kind) : std::string();

    std::string out;
    std::size_t copied = 0;
    bool refused = false;
    const std::size_t firstNew = replaced.size();
    ForEachMatchInText(shown, field, search, [&](const TextMatch& match, const TextSearch::Groups& groups) {
        if (refused || !wanted(match))
            return;
        std::u16string text = fixed ? fixedText : replacement.expand(shown, groups);
        if (field.kind != FieldKind::Message && HasLineBreak(text)) {
            refused = true;
            return;
        }
        if (out.empty())
            out.reserve(bytes.size());
        const std::size_t matchBytes = byteStarts[static_cast<std::size_t>(match.start)];
        out.append(bytes, copied, matchBytes - copied);
        out += fixed ? fixedBytes : FieldBytesOf(text, field.kind);
        copied = byteStarts[static_cast<std::size_t>(match.start + match.length)];
        replaced.push_back({match, std::move(text)});
    });
    if (refused) {
        replaced.resize(firstNew);
        return false;
    }
    if (replaced.size() > firstNew) {
        out.append(bytes, copied, std::string::npos);
        bytes = std::move(out);
    }
    return true;
}

template <typename Wanted>
ReplaceResult Replace(const Story& story, const TextSearch& search, std::u16string_view replacement,
                      const std::vector<FieldId>& fields, Wanted wanted)
{
    ReplaceResult result{story, {}, std::nullopt};
    if (!search.isValid())
        return result;
    const ReplacementTemplate parts(replacement, search.options().regex);
    for (const FieldId& field : fields) {
        if (!ReplaceInField(result.story, field, search, parts, wanted, result.replaced)) {
            result.story = story;
            result.replaced.clear();
            result.refusedField = field;
            break;
        }
    }
    return result;
}

} // namespace

ReplaceResult ReplaceAll(const Story& story, const TextSearch& search, std::u16string_view replacement)
{
    return Replace(story, search, replacement, SearchedFields(), [](const TextMatch&) { return true; });
}

ReplaceResult ReplaceOne(const Story& story, const TextSearch& search, std::u16string_view replacement,
                         const TextMatch& match)
{
    return Replace(story, search, replacement, {match.field}, [&](const TextMatch& found) { return found == match; });
}

} // namespace qor
