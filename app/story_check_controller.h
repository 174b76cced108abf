#pragma once
// The Tools menu's story check: one findings window for the whole run,
// shown again and refreshed on every check; a chosen finding's page is shown.
#include <QObject>

class QAction;
class QWidget;

namespace qor {

class StoryCheckDialog;
class StoryDocument;

class StoryCheckController : public QObject {
    Q_OBJECT
public:
    StoryCheckController(StoryDocument& document, QWidget* window);

    QAction* storyCheckAction() const { return storyCheckAction_; }

signals:
    void pageChosen(int pageIndex);

private:
    void onStoryCheck();

    StoryDocument& document_;
    QWidget* window_;
    StoryCheckDialog* dialog_ = nullptr;
    QAction* storyCheckAction_;
};

} // namespace qor
