// Recovery copies of the story in the window: kept while changes are unsaved,
// offered when the window takes on a story that has one.
#include "app/main_window.h"

#include <QFile>

#include "app/story_recovery.h"
#include "editor/autosaver.h"

namespace qor {

void MainWindow::startRecovery()
{
    if (seams_.recoveryFolder.isEmpty())
        return;
    recovery_ = new StoryRecovery(seams_.recoveryFolder, *seams_.interaction,
                                  [this] { return document_->fileBytes(); }, this);
    connect(&recovery_->autosaver(), &Autosaver::copyWritten, this, [this] {
        lastCopy_ = QDateTime::currentDateTime();
        showSaveState();
    });
    connect(document_, &StoryDocument::contentChanged, recovery_, [this] {
        if (document_->isModified())
            recovery_->changed();
    });
    // Undoing back to the saved story leaves nothing to recover.
    connect(document_, &StoryDocument::modifiedChanged, recovery_, [this](bool modified) {
        if (modified)
            recovery_->changed();
        else
            recovery_->discarded();
    });
}

void MainWindow::offerEveryRecoveryCopy()
{
    if (!recovery_ || startPending_)
        return;
    std::optional<StoryRecovery::Recovered> recovered = recovery_->offerEveryLeftCopy();
    if (!recovered)
        return;
    // The story's file as it is, then the copy as the step "復元": saving
    // writes the file, undoing gives back what the file holds.
    if (recovered->storyPath.isEmpty() || !document_->load(QFile::encodeName(recovered->storyPath).toStdString()))
        document_->reset();
    document_->replaceStory(recovered->story, QStringLiteral("復元"));
}

void MainWindow::takeOverRecovery()
{
    // At a start that finishes once the window shows, the offer waits for finishStart.
    if (!recovery_ || startPending_)
        return;
    const QString path = document_->hasFileName() ? QString::fromStdString(document_->fileName()) : QString();
    // The file stays as it is until the author saves; undoing the step gives back the file's story.
    if (const std::optional<Story> recovered = recovery_->takeOver(path))
        document_->replaceStory(*recovered, QStringLiteral("復元"));
}

} // namespace qor
