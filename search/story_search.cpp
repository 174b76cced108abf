#include "search/story_search.h"

#include <algorithm>

#include "encoding/sjis_text.h"
#include "search/width_folding.h"

namespace qor {

namespace {

bool HasLineBreakOrColon(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char(':') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
}

// A stored "::" and a CR LF, CR or LF each become one "\n", from the left, as
// the message box shows the message. `starts` (one per unit and the end)
// follows the text when given. In place: the text only gets shorter.
void CollapseLineBreaks(QString& text, std::vector<std::uint32_t>* starts)
{
    if (!HasLineBreakOrColon(text))
        return;
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++kept) {
        const char16_t c = units[i];
        qsizetype length = 1;
        char16_t shown = c;
        if (c == u'\r') {
            shown = u'\n';
            length = i + 1 < size && units[i + 1] == u'\n' ? 2 : 1;
        } else if (c == u':' && i + 1 < size && units[i + 1] == u':') {
            shown = u'\n';
            length = 2;
        }
        units[kept] = shown;
        if (starts)
            (*starts)[static_cast<std::size_t>(kept)] = (*starts)[static_cast<std::size_t>(i)];
        i += length;
    }
    text.truncate(kept);
    if (starts) {
        (*starts)[static_cast<std::size_t>(kept)] = starts->back();
        starts->resize(static_cast<std::size_t>(kept) + 1);
    }
}

// A pattern typed with CR LF or CR means the line breaks the text shows as "\n".
QString WithPlainLineBreaks(QString pattern)
{
    return pattern.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The pattern folded as the text is; in a regular expression, punctuation that
// folding made ASCII ("（" to "(") stays a plain character.
QString FoldedRegexPattern(const QString& pattern)
{
    const FoldedText folded(pattern);
    QString out;
    out.reserve(folded.text().size());
    for (qsizetype i = 0; i < folded.text().size(); ++i) {
        const QChar c = folded.text().at(i);
        if (folded.isFolded(i) && c.unicode() < 0x80 && !c.isLetterOrNumber() && !c.isSpace())
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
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

QString ShownText(const Story& story, FieldId field)
{
    QString text = DecodeSjis(FieldBytes(story, field));
    if (field.kind == FieldKind::Message)
        CollapseLineBreaks(text, nullptr);
    return text;
}

QString ShownText(const Story& story, FieldId field, std::vector<std::uint32_t>& byteStarts)
{
    QString text = DecodeSjis(FieldBytes(story, field), byteStarts);
    if (field.kind == FieldKind::Message)
        CollapseLineBreaks(text, &byteStarts);
    return text;
}

TextSearch::TextSearch(const QString& pattern, SearchOptions options)
    : options_(options)
{
    if (pattern.isEmpty()) {
        problem_ = Problem::EmptyPattern;
        return;
    }
    if (options.regex) {
        auto flags = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
        if (options.ignoreCase)
            flags |= QRegularExpression::CaseInsensitiveOption;
        regex_ = QRegularExpression(options.ignoreWidth ? FoldedRegexPattern(pattern) : pattern, flags);
        if (!regex_.isValid()) {
            problem_ = Problem::BadRegex;
            return;
        }
        regex_.optimize();
        return;
    }
    QString plain = WithPlainLineBreaks(pattern);
    if (options.ignoreWidth)
        plain = FoldedText(plain).text();
    plain_ = QStringMatcher(plain, options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString TextSearch::errorText() const
{
    switch (problem_) {
    case Problem::None:
        break;
    case Problem::EmptyPattern:
        return QStringLiteral("the search text is empty");
    case Problem::BadRegex:
        return QStringLiteral("bad regular expression: %1 at character %2")
                .arg(regex_.errorString())
                .arg(regex_.patternErrorOffset() + 1);
    }
    return {};
}

bool TextSearch::forEachIn(const QString& text, const Found& found) const
{
    if (!options_.regex) {
        const qsizetype length = plain_.pattern().size();
        Groups groups(2);
        for (qsizetype at = plain_.indexIn(text, 0); at >= 0; at = plain_.indexIn(text, at + length)) {
            groups[0] = at;
            groups[1] = at + length;
            found(at, length, groups);
        }
        return true;
    }
    Groups groups;
    QRegularExpressionMatchIterator it = regex_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        groups.assign(static_cast<std::size_t>(2 * (m.lastCapturedIndex() + 1)), -1);
        for (int g = 0; g <= m.lastCapturedIndex(); ++g) {
            if (m.capturedStart(g) >= 0) {
                groups[static_cast<std::size_t>(2 * g)] = m.capturedStart(g);
                groups[static_cast<std::size_t>(2 * g + 1)] = m.capturedEnd(g);
            }
        }
        found(m.capturedStart(), m.capturedLength(), groups);
    }
    // The engine's error (its match limit) ends the iteration like "no more
    // matches" does; only the last attempt's validity tells them apart.
    return it.isValid();
}

bool TextSearch::forEachMatch(const QString& text, const Found& found) const
{
    if (!isValid() || text.isEmpty())
        return true;
    if (!options_.ignoreWidth)
        return forEachIn(text, found);
    // Matched on the folded text, reported on the original.
    const FoldedText folded(text);
    Groups original;
    return forEachIn(folded.text(), [&](qsizetype start, qsizetype length, const Groups& groups) {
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

void ForEachMatchInText(const QString& shown, FieldId field, const TextSearch& search,
                        const std::function<void(const TextMatch& match, const TextSearch::Groups& groups)>& found)
{
    int line = 1;
    qsizetype counted = 0;  // line breaks are counted up to here
    const bool complete =
            search.forEachMatch(shown, [&](qsizetype start, qsizetype length, const TextSearch::Groups& groups) {
                if (field.kind == FieldKind::Message) {
                    line += static_cast<int>(QStringView(shown).mid(counted, start - counted).count(QLatin1Char('\n')));
                    counted = start;
                }
                found(TextMatch{field, start, length, line}, groups);
            });
    if (!complete)
        throw SearchLimitError(field);
}

std::vector<TextMatch> FindInText(const QString& shown, FieldId field, const TextSearch& search)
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

MatchContext ContextOf(const QString& shown, const TextMatch& match, qsizetype width)
{
    const QStringView text(shown);
    const qsizetype end = match.start + match.length;
    // One character beyond the width on each side tells whether the line goes on.
    const qsizetype lookFrom = std::max<qsizetype>(0, match.start - width - 1);
    const qsizetype lookTo = std::min<qsizetype>(text.size(), end + width + 1);
    const qsizetype breakBefore = text.mid(lookFrom, match.start - lookFrom).lastIndexOf(QLatin1Char('\n'));
    const qsizetype breakAfter = text.mid(end, lookTo - end).indexOf(QLatin1Char('\n'));
    MatchContext context;
    context.cutBefore = breakBefore < 0 && match.start - lookFrom > width;
    context.cutAfter = breakAfter < 0 && lookTo - end > width;
    const qsizetype from = context.cutBefore ? match.start - width : breakBefore < 0 ? lookFrom : lookFrom + breakBefore + 1;
    const qsizetype to = context.cutAfter ? end + width : breakAfter < 0 ? lookTo : end + breakAfter;
    context.before = text.mid(from, match.start - from).toString();
    context.match = text.mid(match.start, match.length).toString().replace(QLatin1Char('\n'), QChar(0x21B5));
    context.after = text.mid(end, to - end).toString();
    return context;
}

} // namespace qor
