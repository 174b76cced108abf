// The Tools menu's story check.
#include "app/main_window.h"

#include <QFileInfo>

#include "app/interaction.h"
#include "app/story_check_dialog.h"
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

void MainWindow::onStoryCheck()
{
    // One findings window for the whole run, shown again and refreshed on every check.
    auto* dialog = findChild<StoryCheckDialog*>(QStringLiteral("StoryCheckDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new StoryCheckDialog(
                [this] {
                    return CheckStory(document_->story(), StoryFolder(document_->fileName()),
                                      [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
                },
                this);
        connect(dialog, &StoryCheckDialog::pageChosen, this, &MainWindow::showPage);
    }
    dialog->Refresh();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace qor
