#pragma once
// The find window's list of results: one row per match with its page, its
// field and the match in its line. The texts are made when a row is shown,
// so ten thousand matches fill the list at once.
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "search/story_search.h"

namespace qor {

class FindResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { PageColumn, FieldColumn, ContextColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The matches of a search and the shown text of each field they are in.
    struct Results {
        std::vector<TextMatch> matches;
        std::vector<int> textOfMatch;  // index into texts for each match
        std::vector<std::u16string> texts;
    };
    void setResults(Results results);
    const std::vector<TextMatch>& matches() const { return results_.matches; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "メッセージ", "リンク3", "タイトル".
    static QString FieldName(const FieldId& field);

private:
    Results results_;
};

// Searches every field of the story, keeping the shown text of each field that has matches.
FindResultsModel::Results SearchStory(const Story& story, const TextSearch& search);

} // namespace qor
