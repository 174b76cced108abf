/*
 * Owns the F7 action and creates the findings dialog on first use, keeping it for every later
 * check. The dialog's check closure reads the document's current story and file name each time it
 * runs, so a refresh sees the latest edits. Pages chosen in the dialog are passed on through this
 * controller's own pageChosen.
 */
#include "app/story_check_controller.h"

#include <QAction>
#include <QFileInfo>

#include "app/make_action.h"
#include "app/story_check_dialog.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "story/story_check.h"

namespace qor {

namespace {

// Images belong beside the story file; a story never saved has no folder yet.
std::string StoryFolder(const std::string& fileName)
{
    const QFileInfo file(QString::fromStdString(fileName));
    return file.isFile() ? file.absolutePath().toStdString() : std::string();
}

} // namespace

StoryCheckController::StoryCheckController(StoryDocument& document, QWidget* window)
    : QObject(window),
      document_(document),
      window_(window),
      storyCheckAction_(MakeAction(this, "storyCheckAction", tr("ストーリーの検査"), QKeySequence(Qt::Key_F7)))
{
    connect(storyCheckAction_, &QAction::triggered, this, &StoryCheckController::onStoryCheck);
}

void StoryCheckController::onStoryCheck()
{
    if (!dialog_) {
        // The dialog is parented to the window rather than to this controller, so it opens as a
        // top-level window beside the main one.
        dialog_ = new StoryCheckDialog(
                [this] {
                    return CheckStory(document_.story(), StoryFolder(document_.fileName()),
                                      [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
                },
                window_);
        connect(dialog_, &StoryCheckDialog::pageChosen, this, &StoryCheckController::pageChosen);
    }
    dialog_->Refresh();
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

} // namespace qor
