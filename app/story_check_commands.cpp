// The Tools menu's story check and the preview from the shown page.
#include "app/main_window.h"

#include <QFileInfo>

#include "app/interaction.h"
#include "app/story_check_dialog.h"
#include "app/story_folder.h"
#include "encoding/sjis_text.h"
#include "generate/preview.h"
#include "story/story_check.h"

namespace qor {

std::string StoryFolderOfFile(const std::string& fileName)
{
    const QFileInfo file(QString::fromStdString(fileName));
    return file.isFile() ? file.absolutePath().toStdString() : std::string();
}

namespace {

// The preview writes its pages but leaves the opening to the caller.
class NoOpener : public DocumentOpener {
public:
    void Open(const std::string&) override {}
};

} // namespace

void MainWindow::StoryCheckClick()
{
    // One findings window for the whole run, shown again and refreshed on every check.
    auto* dialog = findChild<StoryCheckDialog*>(QStringLiteral("StoryCheckDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new StoryCheckDialog(
                [this] {
                    return CheckStory(StorySnapshot(), StoryFolderOfFile(FileName),
                                      [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
                },
                this);
        connect(dialog, &StoryCheckDialog::pageChosen, this, &MainWindow::ShowPage);
    }
    dialog->Refresh();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::PreviewFromPageClick()
{
    const Story story = StorySnapshot();
    const int pageNumber = CurrentPage + 1;
    if (!PageHasContent(story, pageNumber)) {
        seams_.interaction->ShowMessage(QStringLiteral("このページには内容がないのでプレビューできません"));
        return;
    }
    try {
        NoOpener noOpener;
        const std::string folder = previewFolder();
        WritePreview(story, linkStyle(), folder, noOpener);
        seams_.opener->Open(PathInFolder(folder, StoryPageFileName(pageNumber)));
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}

} // namespace qor
