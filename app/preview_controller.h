#pragma once
// The author's previews: the whole story from its title page (the preview
// button, F5), from the page in the editor, and as the one-file game. The
// pages are written into the Temp folder, then the browser opens the chosen one.
#include <functional>
#include <string>

#include <QObject>

#include "generate/game_pages.h"
#include "generate/story_images.h"

class QAction;

namespace qor {

class DocumentOpener;
class Interaction;
class StoryDocument;

// What the previews take from the editor: the page shown and the choices
// the pages are written with.
struct PreviewChoices {
    std::function<int()> currentPage;
    std::function<LinkStyle()> linkStyle;
    std::function<bool()> keepLinkOrder;
};

// Where the previews go: the Temp folder beside the program, or the user's
// cache folder for an installed program or one whose folder is read-only.
struct PreviewFolders {
    std::string programFolder;
    std::string cacheFolder;
};

// The story file's folder, where the pages' images are found.
ImageSource StoryImages(const StoryDocument& document);

class PreviewController : public QObject {
    Q_OBJECT
public:
    // `opener` may be null when nothing is ever previewed (benchmarks).
    PreviewController(StoryDocument& document, Interaction& interaction, DocumentOpener* opener,
                      PreviewFolders folders, PreviewChoices choices, QObject* parent);

    // The preview button's command, without a menu item.
    QAction* previewAction() const { return previewAction_; }
    QAction* previewFromPageAction() const { return previewFromPageAction_; }
    // The one-file game with links to pages without content marked.
    QAction* previewPlayerFileAction() const { return previewPlayerFileAction_; }

private:
    void onPreview();
    void onPreviewFromPage();
    void onPreviewPlayerFile();

    // Writes the story's pages into `folder`; false after the error box.
    bool writePages(const std::string& folder);
    // Opens a written page; says so, naming the folder, when the desktop cannot.
    void openPage(const std::string& folder, const std::string& page);
    void showErrorBox(const std::string& message);

    StoryDocument& document_;
    Interaction& interaction_;
    DocumentOpener* opener_;
    PreviewFolders folders_;
    PreviewChoices choices_;
    QAction* previewAction_;
    QAction* previewFromPageAction_;
    QAction* previewPlayerFileAction_;
};

} // namespace qor
