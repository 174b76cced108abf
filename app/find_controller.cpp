/*
 * Owns the Ctrl+F action and creates the find window on its first trigger, then keeps it for the
 * controller's life; later triggers only show, raise and activate it. The window reads and
 * replaces the story through the host's callbacks and searches again on each content change. Its
 * matched-pages signal is passed on.
 */
#include "app/find_controller.h"

#include <QAction>

#include "app/find_window.h"
#include "app/make_action.h"
#include "app/page_editor.h"
#include "editor/story_document.h"

namespace qor {

FindController::FindController(StoryDocument& document, PageEditor& editor, Interaction& interaction,
                               QWidget* window)
    : QObject(window),
      document_(document),
      editor_(editor),
      interaction_(interaction),
      window_(window),
      findReplaceAction_(
              MakeAction(this, "findReplaceAction", tr("検索と置換..."), QKeySequence(Qt::CTRL | Qt::Key_F)))
{
    connect(findReplaceAction_, &QAction::triggered, this, &FindController::onFindReplace);
}

void FindController::onFindReplace()
{
    if (!finder_) {
        FindHost host;
        host.story = [this] { return document_.story(); };
        host.showMatch = [this](const TextMatch& match) { editor_.showMatch(match); };
        // Replacing all is one step of the history of page operations.
        host.applyStory = [this](const Story& story, const QString& stepName) {
            // The editor's current page goes into replaceStory together with the replaced story.
            document_.replaceStory(story, stepName, editor_.currentPage());
        };
        host.applyCanBeUndone = true;
        host.interaction = &interaction_;
        finder_ = new FindWindow(std::move(host), window_);
        // These connections are made only when the window is created, so repeated triggers never
        // double them.
        connect(&document_, &StoryDocument::contentChanged, finder_, &FindWindow::scheduleSearch);
        connect(finder_, &FindWindow::matchedPagesChanged, this, &FindController::matchedPagesChanged);
    }
    finder_->show();
    finder_->raise();
    finder_->activateWindow();
}

} // namespace qor
