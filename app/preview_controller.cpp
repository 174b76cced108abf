/*
 * Turns three editor actions into previews of the story. Each action finds the preview folder from
 * the program and cache folders, writes into it, then asks the desktop opener to show one page.
 * The whole-story and from-page previews share writePages, which writes every page through
 * WritePreview; they differ only in the page opened. The player-file preview instead builds one
 * HTML file and replaces it inside a confined pages folder. A write error becomes an error box and
 * nothing is opened; an opener failure becomes a message naming the folder.
 */
#include "app/preview_controller.h"

#include <exception>
#include <filesystem>
#include <utility>

#include <QAction>

#include "app/interaction.h"
#include "app/make_action.h"
#include "app/window_language.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/shown_text.h"
#include "encoding/sjis_text.h"
#include "generate/player_file.h"
#include "generate/preview.h"
#include "publish/publish_game.h"
#include "publish/svg_document.h"
#include "shell/document_opener.h"

namespace qor {

namespace {

// The author's preview of the player file, beside the preview's pages.
constexpr const char* PlayerPreviewFileName = "player-preview.html";

// An unsaved story yields an empty string, which callers pass on unchanged to StoryFolderOf and
// StoryFileModes.
std::string StoryFileOf(const StoryDocument& document)
{
    return document.hasFileName() ? document.fileName() : std::string();
}

} // namespace

ImageSource StoryImages(const StoryDocument& document)
{
    const std::string storyFile = StoryFileOf(document);
    // Each image name goes through DecodeSjisShownToUtf8; the folder and the file modes both come
    // from the story file.
    return ImageSource{StoryFolderOf(storyFile), [](std::string_view name) { return DecodeSjisShownToUtf8(name); },
                       IsSvgDocument, StoryFileModes(storyFile)};
}

// The choices are callbacks read at each preview, so the pages follow the editor's link style and
// page at the moment of the command, not at construction.
PreviewController::PreviewController(StoryDocument& document, Interaction& interaction, DocumentOpener* opener,
                                     PreviewFolders folders, PreviewChoices choices, QObject* parent)
    : QObject(parent),
      document_(document),
      interaction_(interaction),
      opener_(opener),
      folders_(std::move(folders)),
      choices_(std::move(choices)),
      // F5: a key no edit box uses.
      previewAction_(MakeAction(this, "previewAction", tr("プレビュー"), QKeySequence(Qt::Key_F5))),
      previewFromPageAction_(MakeAction(this, "previewFromPageAction", tr("このページからプレビュー"))),
      previewPlayerFileAction_(MakeAction(this, "previewPlayerFileAction", tr("1ファイルのゲームをプレビュー")))
{
    connect(previewAction_, &QAction::triggered, this, &PreviewController::onPreview);
    connect(previewFromPageAction_, &QAction::triggered, this, &PreviewController::onPreviewFromPage);
    connect(previewPlayerFileAction_, &QAction::triggered, this, &PreviewController::onPreviewPlayerFile);
}

void PreviewController::onPreview()
{
    // Found at each preview: the program's folder may have become read-only.
    const std::string folder = PreviewFolder(folders_.programFolder, folders_.cacheFolder);
    if (writePages(folder))
        openPage(folder, "index.htm");
}

void PreviewController::onPreviewFromPage()
{
    // The editor's page index is shifted by one: index 0 gives page 1, whose file
    // StoryPageFileName(1) is then opened.
    const int pageNumber = choices_.currentPage() + 1;
    // An empty page is refused before anything is written, so the preview folder keeps its earlier
    // pages.
    if (!PageHasContent(document_.story(), pageNumber)) {
        interaction_.ShowMessage(tr("このページには内容がないのでプレビューできません"));
        return;
    }
    const std::string folder = PreviewFolder(folders_.programFolder, folders_.cacheFolder);
    // writePages writes the whole story here too, so only the page that opens differs from
    // onPreview.
    if (writePages(folder))
        openPage(folder, StoryPageFileName(pageNumber));
}

void PreviewController::onPreviewPlayerFile()
{
    const std::string folder = PreviewFolder(folders_.programFolder, folders_.cacheFolder);
    const std::string path = PathInFolder(folder, PlayerPreviewFileName);
    // forAuthor is true here and false when publishing; keepLinkOrder and the style are read from
    // the editor at this call.
    const PlayerOptions options{
            .style = choices_.linkStyle(), .keepLinkOrder = choices_.keepLinkOrder(), .forAuthor = true,
            .language = WindowLanguage()};
    try {
        std::error_code ec;
        // This error_code overload does not throw and ec is never read, so a folder that cannot be
        // made is not reported at this step.
        std::filesystem::create_directories(folder, ec);
        const PlayerFile file = BuildPlayerFile(document_.story(), options,
                                                PlayerImages{StoryFolderOf(StoryFileOf(document_)), IsSvgDocument},
                                                DecodeStoryText);
        ConfinedFolder pages = OpenPagesFolder(folder, path);
        // The program's own folder: the preview of a private story is private, also over an earlier one.
        pages.LimitModes(StoryFileModes(StoryFileOf(document_)) & file.imageModes, true);
        pages.Replace(PlayerPreviewFileName, file.html);
    } catch (const std::exception& error) {
        // Any std::exception from building or writing ends here, and the browser is not opened.
        showErrorBox(ErrorText(error, WindowLanguage()));
        return;
    }
    openPage(folder, PlayerPreviewFileName);
}

bool PreviewController::writePages(const std::string& folder)
{
    try {
        // The link style is read now, and images are found through the same source the header's
        // StoryImages builds.
        WritePreview(document_.story(), choices_.linkStyle(), folder, StoryImages(document_));
    } catch (const std::exception& error) {
        showErrorBox(ErrorText(error, WindowLanguage()));
        return false;
    }
    return true;
}

void PreviewController::openPage(const std::string& folder, const std::string& page)
{
    const QString where = QString::fromStdString(folder);
    // opener_ is dereferenced without a check, so a controller made with a null opener must never
    // reach this. The folder is captured by value so the failure message can still name it when
    // the callback runs.
    opener_->Open(PathInFolder(folder, page), [this, where](const std::string& reason) {
        interaction_.ShowMessage(tr("プレビューのページを開けませんでした。\n%1\nページは次のフォルダにあります:\n%2")
                                         .arg(QString::fromStdString(reason), where));
    });
}

void PreviewController::showErrorBox(const std::string& message)
{
    interaction_.ShowError(ErrorBoxText(QString::fromStdString(message)));
}

} // namespace qor
