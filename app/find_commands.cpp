// The Tools menu's find and replace: one non-modal find window for the whole
// run, bound to the document through a FindHost.
#include "app/main_window.h"

#include "app/find_window.h"

namespace qor {

void MainWindow::onFindReplace()
{
    auto* finder = findChild<FindWindow*>(QStringLiteral("FindWindow"), Qt::FindDirectChildrenOnly);
    if (!finder) {
        FindHost host;
        host.story = [this] { return document_->story(); };
        host.showMatch = [this](const TextMatch& match) { pageEditor->showMatch(match); };
        // Replacing all is one step of the history of page operations.
        host.applyStory = [this](const Story& story, const QString& stepName) {
            document_->replaceStory(story, stepName, currentPage());
        };
        host.applyCanBeUndone = true;
        host.interaction = seams_.interaction;
        finder = new FindWindow(std::move(host), this);
        connect(document_, &StoryDocument::contentChanged, finder, &FindWindow::scheduleSearch);
    }
    finder->show();
    finder->raise();
    finder->activateWindow();
}

} // namespace qor
