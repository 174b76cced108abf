/*
 * Searches a story and presents the matches as a flat three-column table. SearchStory walks the
 * searched fields in order and skips empty ones. It stores each field's shown text once, and each
 * match keeps an index into those texts through textOfMatch. The context column uses that text to
 * cut an excerpt around the match. setResults replaces the whole set inside a model reset.
 */
#include "app/find_results_model.h"

#include "story/story.h"

namespace qor {

FindResultsModel::Results SearchStory(const Story& story, const TextSearch& search)
{
    FindResultsModel::Results results;
    // An invalid search yields empty results, which clears the table when they are set.
    if (!search.isValid())
        return results;
    for (const FieldId& field : SearchedFields()) {
        if (FieldBytes(story, field).empty())
            continue;
        std::u16string shown = ShownText(story, field);
        const std::vector<TextMatch> found = FindInText(shown, field, search);
        if (found.empty())
            continue;
        results.matches.insert(results.matches.end(), found.begin(), found.end());
        // Two fields with 3 and 2 matches give textOfMatch {0,0,0,1,1}. The index is read before
        // push_back, so it names the text added next.
        results.textOfMatch.insert(results.textOfMatch.end(), found.size(), static_cast<int>(results.texts.size()));
        results.texts.push_back(std::move(shown));
    }
    return results;
}

void FindResultsModel::setResults(Results results)
{
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

int FindResultsModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; the table has no children.
    return parent.isValid() ? 0 : static_cast<int>(results_.matches.size());
}

int FindResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FindResultsModel::FieldName(const FieldId& field)
{
    switch (field.kind) {
    case FieldKind::Title:
        return tr("タイトル");
    case FieldKind::Message:
        return tr("メッセージ");
    case FieldKind::LinkText:
        break;
    }
    // Link text falls through the switch and is named by its link number.
    return tr("リンク%1").arg(field.link);
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const
{
    // Only the display and tooltip roles answer; every other role is empty.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const TextMatch& match = results_.matches[row];
    switch (index.column()) {
    case PageColumn:
        // A title match has no page, so its page cell is empty.
        return match.field.kind == FieldKind::Title ? QString()
                                                    : QString::fromStdString(PageLabel(match.field.page));
    case FieldColumn:
        return FieldName(match.field);
    case ContextColumn: {
        const std::u16string& text = results_.texts[static_cast<std::size_t>(results_.textOfMatch[row])];
        // The tooltip asks for a wider context (200 instead of 30). An ellipsis marks each side
        // where the context was cut.
        const MatchContext context = ContextOf(text, match, role == Qt::ToolTipRole ? 200 : 30);
        return (context.cutBefore ? QStringLiteral("...") : QString()) + QString::fromStdU16String(context.before)
               + QString::fromStdU16String(context.match) + QString::fromStdU16String(context.after)
               + (context.cutAfter ? QStringLiteral("...") : QString());
    }
    default:
        return {};
    }
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PageColumn:
        return tr("ページ");
    case FieldColumn:
        return tr("場所");
    case ContextColumn:
        return tr("内容");
    default:
        return {};
    }
}

} // namespace qor
