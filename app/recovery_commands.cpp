// Recovery copies of the story in the window: kept while changes are unsaved,
// offered when the window takes on a story that has one.
#include "app/main_window.h"

#include "app/story_recovery.h"
#include "story/story_file.h"

namespace qor {

void MainWindow::startRecovery()
{
    if (seams_.recoveryFolder.isEmpty())
        return;
    recovery_ = new StoryRecovery(seams_.recoveryFolder, *seams_.interaction,
                                  [this] { return WriteStory(StorySnapshot()); }, this);
    connect(this, &MainWindow::storyEdited, recovery_, [this] {
        if (Modified)
            recovery_->changed();
    });
}

void MainWindow::takeOverRecovery()
{
    if (!recovery_)
        return;
    const QString path = FileName == NewFileName ? QString() : QString::fromStdString(FileName);
    const std::optional<Story> recovered = recovery_->takeOver(path);
    if (!recovered)
        return;
    // The file stays as it is until the author saves.
    ShowStory(*recovered);
    Modified = true;
    emit storyEdited();
}

} // namespace qor
