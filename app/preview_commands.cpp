// The preview of the whole story and of the shown page: the game pages are
// written into the Temp folder, then the desktop opens the chosen one.
#include "app/main_window.h"

#include <exception>

#include "app/interaction.h"
#include "app/file_names.h"
#include "editor/error_text.h"
#include "encoding/sjis_text.h"
#include "generate/preview.h"
#include "publish/svg_document.h"
#include "shell/document_opener.h"

namespace qor {

// The opener reports failure through the callback; the message gives the reason and the folder, so
// the author can still find the pages there.
void MainWindow::openPreviewPage(const std::string& folder, const std::string& page)
{
    const QString where = QString::fromStdString(folder);
    seams_.opener->Open(PathInFolder(folder, page), [this, where](const std::string& reason) {
        seams_.interaction->ShowMessage(tr("プレビューのページを開けませんでした。\n%1\nページは次のフォルダにあります:\n%2")
                                                .arg(QString::fromStdString(reason), where));
    });
}

// Every page is written before index.htm opens. If writing throws, an error box is shown and
// nothing is opened.
void MainWindow::onPreview()
{
    const std::string folder = previewFolder();
    try {
        WritePreview(document_->story(), linkStyle(), folder, storyImages());
    } catch (const std::exception& error) {
        showErrorBox(ErrorText(error));
        return;
    }
    openPreviewPage(folder, "index.htm");
}

void MainWindow::onPreviewFromPage()
{
    // currentPage is counted from 0 and pages from 1: index 4 previews page 5.
    const int pageNumber = currentPage() + 1;
    // This check comes before any writing, so an empty page leaves the folder untouched.
    if (!PageHasContent(document_->story(), pageNumber)) {
        seams_.interaction->ShowMessage(QStringLiteral("このページには内容がないのでプレビューできません"));
        return;
    }
    const std::string folder = previewFolder();
    try {
        WritePreview(document_->story(), linkStyle(), folder, storyImages());
    } catch (const std::exception& error) {
        showErrorBox(ErrorText(error));
        return;
    }
    // The same folder as the whole-story preview; only the page opened differs.
    openPreviewPage(folder, StoryPageFileName(pageNumber));
}

std::string MainWindow::previewFolder() const
{
    return PreviewFolder(seams_.programFolder, seams_.cacheFolder);
}


ImageSource MainWindow::storyImages() const
{
    // An unsaved document passes an empty path to StoryFolderOf. Image names are decoded to UTF-8,
    // and IsSvgDocument is passed along with them.
    return ImageSource{StoryFolderOf(document_->hasFileName() ? document_->fileName() : std::string()),
                       [](std::string_view name) { return DecodeSjisToUtf8(name); }, IsSvgDocument};
}

} // namespace qor
