#pragma once
// The non-modal find and replace window: a search text, a replacement, the
// options, and the list of every match in the story. Choosing a row shows the
// match in the editor; the list follows the story's edits a moment later.
#include <functional>

#include <QDialog>
#include <QString>

#include "search/story_search.h"
#include "story/story.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace qor {

class FindResultsModel;
class StatusLabel;
class Interaction;

// What the find window needs from the editor.
struct FindHost {
    std::function<Story()> story;
    // Shows the match's page as a page switch does and selects the match in its field.
    std::function<void(const TextMatch& match)> showMatch;
    // Puts the story with replacements in place, as one step of the given name.
    std::function<void(const Story& story, const QString& stepName)> applyStory;
    // With an undo for applyStory, replacing all asks no confirmation first.
    bool applyCanBeUndone = false;
    Interaction* interaction = nullptr;
};

class FindWindow : public QDialog {
    Q_OBJECT

public:
    FindWindow(FindHost host, QWidget* parent);

public slots:
    // The story or the search changed: search again a moment later.
    void scheduleSearch();
    void search();
    void replaceSelected();
    void replaceAll();

signals:
    // The pages (numbers, in order, each once) that the matches are on; empty
    // when the window is hidden.
    void matchedPagesChanged(const QList<int>& pageNumbers);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TextSearch currentSearch() const;
    // The search's problem in the window's words; empty when it has none.
    QString problemText(const TextSearch& search) const;
    void showChosenMatch();
    void selectRow(int row);
    void refuse(const FieldId& field);
    // "正規表現の照合が複雑すぎるため..." naming the field the engine gave up on.
    QString limitText(const SearchLimitError& error) const;

    FindHost host_;
    QLineEdit* patternEdit_ = nullptr;
    QLineEdit* replacementEdit_ = nullptr;
    QCheckBox* caseBox_ = nullptr;
    QCheckBox* widthBox_ = nullptr;
    QCheckBox* regexBox_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QTreeView* resultList_ = nullptr;
    StatusLabel* statusLabel_ = nullptr;
    FindResultsModel* results_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    bool selectingByProgram_ = false;
};

} // namespace qor
