#include "search/story_replace.h"

#include <algorithm>

#include "encoding/sjis_codec.h"
#include "story/stored_form.h"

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
    return ToStoredForm(EncodeSjisFromUtf16(shown));
}

bool IsLineBreakUnit(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// A piece of a message as shown: the colons at its ends, whose stored form
// depends on what comes next to them, and the stored bytes between them.
struct MessagePiece {
    std::size_t leadingColons = 0;
    std::size_t trailingColons = 0;
    std::string_view middle;
    bool startsWithLineBreak = false;
    bool endsWithLineBreak = false;
};

// Splits `shown` into its end colons and the rest; `middleBytes` gives the
// stored bytes of units [from, to).
template <typename MiddleBytes>
MessagePiece PieceOf(std::u16string_view shown, MiddleBytes&& middleBytes)
{
    MessagePiece piece;
    std::size_t from = 0, to = shown.size();
    while (from < to && shown[from] == u':')
        ++from;
    while (to > from && shown[to - 1] == u':')
        --to;
    piece.leadingColons = from;
    piece.trailingColons = shown.size() - to;
    if (from < to) {
        piece.middle = middleBytes(from, to);
        piece.startsWithLineBreak = IsLineBreakUnit(shown[from]);
        piece.endsWithLineBreak = IsLineBreakUnit(shown[to - 1]);
    }
    return piece;
}

// A message put together from pieces kept and new, in stored form: the colons
// where two pieces meet are written for their new neighbours, as typing the
// whole text would write them; the bytes between them stay as they are.
class MessageJoiner {
public:
    explicit MessageJoiner(std::string& out) : out_(out) {}

    void add(const MessagePiece& piece)
    {
        colons_ += piece.leadingColons;
        if (piece.middle.empty())
            return;  // colons only, or nothing: the run goes on
        flush(piece.startsWithLineBreak);
        out_ += piece.middle;
        afterLineBreak_ = piece.endsWithLineBreak;
        colons_ = piece.trailingColons;
    }

    void finish() { flush(false); }

private:
    void flush(bool beforeLineBreak)
    {
        if (colons_ > 0)
            AppendStoredColons(out_, colons_, afterLineBreak_ || beforeLineBreak);
        colons_ = 0;
    }

    std::string& out_;
    std::size_t colons_ = 0;
    bool afterLineBreak_ = false;
};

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
    const bool message = field.kind == FieldKind::Message;
    const std::string fixedBytes = fixed && !message ? FieldBytesOf(fixedText, field.kind) : std::string();

    std::string out;
    std::size_t copied = 0;
    // A message is joined piece by piece, so that colons beside a match are
    // written for their new neighbours.
    MessageJoiner joiner(out);
    std::size_t copiedUnits = 0;
    const auto keep = [&](std::size_t from, std::size_t to) {
        joiner.add(PieceOf(std::u16string_view(shown).substr(from, to - from), [&](std::size_t a, std::size_t b) {
            return std::string_view(bytes).substr(byteStarts[from + a], byteStarts[from + b] - byteStarts[from + a]);
        }));
    };
    std::string newMiddle, fixedMiddle;
    const auto pieceOf = [&](std::u16string_view text, std::string& middle) {
        return PieceOf(text, [&](std::size_t a, std::size_t b) {
            middle = FieldBytesOf(text.substr(a, b - a), field.kind);
            return std::string_view(middle);
        });
    };
    const MessagePiece fixedPiece = fixed && message ? pieceOf(fixedText, fixedMiddle) : MessagePiece();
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
        if (message) {
            keep(copiedUnits, static_cast<std::size_t>(match.start));
            joiner.add(fixed ? fixedPiece : pieceOf(text, newMiddle));
            copiedUnits = static_cast<std::size_t>(match.start + match.length);
        } else {
            out.append(bytes, copied, matchBytes - copied);
            out += fixed ? fixedBytes : FieldBytesOf(text, field.kind);
        }
        copied = byteStarts[static_cast<std::size_t>(match.start + match.length)];
        replaced.push_back({match, std::move(text)});
    });
    if (refused) {
        replaced.resize(firstNew);
        return false;
    }
    if (replaced.size() > firstNew) {
        if (message) {
            keep(copiedUnits, shown.size());
            joiner.finish();
        } else {
            out.append(bytes, copied, std::string::npos);
        }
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
