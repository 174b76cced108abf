#pragma once
// The findings of the story check in a window of their own, beside the main
// window: one line per finding; choosing one asks for its page.
#include <functional>
#include <vector>

#include <QDialog>

#include "story/story_check.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qor {

class StoryCheckDialog : public QDialog {
    Q_OBJECT

public:
    using RunCheck = std::function<std::vector<Finding>()>;

    StoryCheckDialog(RunCheck runCheck, QWidget* parent);

    // Runs the check again and shows its findings.
    void Refresh();

    // The text of a finding's line: "12 ページ  エラー  <text>".
    static QString FindingLine(const Finding& finding);

    QListWidget* FindingList = nullptr;
    QLabel* CountsLabel = nullptr;
    QPushButton* RefreshButton = nullptr;
    QPushButton* CloseButton = nullptr;

signals:
    // Index 0..98 of the page the chosen finding is about.
    void pageChosen(int pageIndex);

private:
    void chooseItem(QListWidgetItem* item);

    RunCheck runCheck_;
};

} // namespace qor
