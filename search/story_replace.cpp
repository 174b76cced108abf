#include "search/story_replace.h"

#include <algorithm>

#include "encoding/sjis_text.h"

namespace qor {

namespace {

// The replacement text taken apart once: literal runs and group numbers.
class ReplacementTemplate {
public:
    ReplacementTemplate(const QString& replacement, bool regex)
    {
        if (!regex) {
            parts_.push_back({replacement, -1});
            return;
        }
        QString literal;
        for (qsizetype i = 0; i < replacement.size(); ++i) {
            const QChar c = replacement.at(i);
            const QChar next = i + 1 < replacement.size() ? replacement.at(i + 1) : QChar();
            int group = -1;
            // ASCII digits only: "$１" is text.
            if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && next >= QLatin1Char('0') && next <= QLatin1Char('9'))
                group = next.unicode() - u'0';
            else if (c == QLatin1Char('$') && next == QLatin1Char('&'))
                group = 0;
            if (group >= 0) {
                flush(literal);
                parts_.push_back({{}, group});
                ++i;
            } else if (c == QLatin1Char('\\') && next == QLatin1Char('n')) {
                literal += QLatin1Char('\n');
                ++i;
            } else if (c == QLatin1Char('\\') && next == QLatin1Char('t')) {
                literal += QLatin1Char('\t');
                ++i;
            } else if ((c == QLatin1Char('\\') && next == QLatin1Char('\\'))
                       || (c == QLatin1Char('$') && next == QLatin1Char('$'))) {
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

    QString expand(const QString& shown, const TextSearch::Groups& groups) const
    {
        QString out;
        for (const Part& part : parts_) {
            if (part.group < 0) {
                out += part.literal;
                continue;
            }
            const auto g = static_cast<std::size_t>(2 * part.group);
            if (g + 1 < groups.size() && groups[g] >= 0)
                out += QStringView(shown).mid(groups[g], groups[g + 1] - groups[g]);
        }
        return out;
    }

private:
    struct Part {
        QString literal;
        int group;  // -1 for a literal run
    };

    void flush(QString& literal)
    {
        if (!literal.isEmpty())
            parts_.push_back({literal, -1});
        literal.clear();
    }

    std::vector<Part> parts_;
};

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The replacement's bytes for the field, converted as typing into it converts.
std::string FieldBytesOf(const QString& shown, FieldKind kind)
{
    if (kind != FieldKind::Message)
        return EncodeSjis(shown);
    QString stored = shown;
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return EncodeSjis(stored.replace(QLatin1Char('\n'), QLatin1String("::")));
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
    const QString shown = ShownText(story, field, byteStarts);
    // Without groups every match gets the same bytes: convert them once.
    const bool fixed = !replacement.usesGroups();
    const QString fixedText = fixed ? replacement.expand(shown, {}) : QString();
    const std::string fixedBytes = fixed ? FieldBytesOf(fixedText, field.kind) : std::string();

    std::string out;
    std::size_t copied = 0;
    bool refused = false;
    const std::size_t firstNew = replaced.size();
    ForEachMatchInText(shown, field, search, [&](const TextMatch& match, const TextSearch::Groups& groups) {
        if (refused || !wanted(match))
            return;
        QString text = fixed ? fixedText : replacement.expand(shown, groups);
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
ReplaceResult Replace(const Story& story, const TextSearch& search, const QString& replacement,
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

ReplaceResult ReplaceAll(const Story& story, const TextSearch& search, const QString& replacement)
{
    return Replace(story, search, replacement, SearchedFields(), [](const TextMatch&) { return true; });
}

ReplaceResult ReplaceOne(const Story& story, const TextSearch& search, const QString& replacement,
                         const TextMatch& match)
{
    return Replace(story, search, replacement, {match.field}, [&](const TextMatch& found) { return found == match; });
}

} // namespace qor
