#pragma once
// The main window composes the editor: the PageEditor (the page fields and
// their binding to the StoryDocument) beside the file panel in a splitter,
// the DocumentController's file commands and the feature controllers'
// actions in its menus, and the status bar with the saved state. The story,
// its file name and its changed state live in the StoryDocument.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/page_editor.h"
#include "editor/image_drop.h"
#include "editor/story_document.h"
#include "generate/game_pages.h"
#include "story/story.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSettings;
class QSplitter;
class QUndoView;

namespace qor {

class DocumentController;
class DocumentOpener;
class FindController;
class HelpController;
class PreviewController;
class PublishController;
class StoryCheckController;
class StoryMapController;
class TwineController;
class FileBrowserPanel;
class FileTypeRegistrar;
class Interaction;
class PageEditor;
class StoryRecovery;

// What the window needs from outside; the program passes the real ones,
// tests scripted ones.
struct WindowSeams {
    Interaction* interaction = nullptr;
    DocumentOpener* opener = nullptr;  // the browser for previews, the desktop's program for the panel's files
    FileTypeRegistrar* registrar = nullptr;
    std::string programFolder;  // folder of the running program (the Temp folder goes beside it)
    // The user's cache folder: an installed program's preview pages go there.
    std::string cacheFolder;
    QStringList arguments;      // command-line arguments after the program name
    // The folder relative story names resolve against; empty for the current
    // folder when the window is made (the panel moves the current folder later).
    std::string startFolder;
    // The panel's "その他のフォルダ..." dialog; empty for the desktop's folder dialog.
    std::function<QString(QWidget* parent, const QString& startFolder)> folderChooser;
    QString recoveryFolder;  // where recovery copies of unsaved stories live; empty: none are kept
    // Where the window keeps its choices (the link style); empty for the user's
    // settings of the program.
    QString settingsFile;
    // The program's own start: what the window does not draw (the file-type
    // registration, the offer of a recovery copy) waits until it is shown, so
    // the window appears first. Off, all of it is done when the window is made.
    bool finishStartWhenShown = false;
};

// The program's settings: the user's own, or the given file's (tests).
std::unique_ptr<QSettings> ProgramSettings(const QString& settingsFile);

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const WindowSeams& seams, QWidget* parent = nullptr);
    ~MainWindow() override;

    StoryDocument& document() const { return *document_; }
    // Selects the page's entry and shows the page, as the author's choice does.
    void showPage(int pageIndex);
    // The page whose fields are shown.
    int currentPage() const;
    LinkStyle linkStyle() const;

private slots:
    // Edit menu: the page commands
    void onClearPage();
    void onInsertPage();
    void onDeletePage();
    void onCopyPage();
    void onPastePage();
    // Tools menu
    void onHistory();
    // Buttons
    void onPanelToggle();
    void onLinkStyleChosen();
    // The document's changes
    void onFileNameChanged();
    // The status bar, the window's changed mark and the save command follow the saved state.
    void showSaveState();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Dropped image files, handled in image_drops.cpp.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window
    void buildControls();
    void buildMenus();
    void buildEditActions();
    void buildHistoryActions();
    void buildHelpMenu();
    void buildNavigationActions();
    void restoreSettings();
    // The window's place, size, maximised state and file panel, kept between runs.
    void restoreWindowPlace();
    void storeWindowPlace();
    std::unique_ptr<QSettings> settings() const;
    // Moves the window so that all of it lies inside its screen's available area.
    void keepOnScreen();
    // Brings the file panel into view or out of it; a framed window grows or
    // shrinks by the panel's width when resizeWindow is set.
    void setPanelShown(bool shown, bool resizeWindow);
    // The toggle's arrows and name and the menu item's check follow the panel.
    void showPanelState(bool shown);
    // Gives the panel its width, the editor the rest of the splitter.
    void placePanel();
    void setFocusOrder();
    void connectHandlers();
    void connectDocument();
    void createFileBrowserPanel();
    // Registers the drop targets and lets drops over the child controls reach the window.
    void installDropHandling();

    void showErrorBox(const std::string& message);

    // The panel's chosen image goes where the author last typed: the message
    // at its cursor or a link text, as a drop there does.
    void insertChosenImage(const QString& path);
    // Puts the image file into the target field of the shown page as one step
    // of the history; into the message at byte `messageByte`, else at its end.
    void placeImage(DropTarget target, const QString& path, std::optional<std::size_t> messageByte);
    // Where a drag of files would be taken at `pos` (the window's coordinates):
    // an image onto the message or a link text box of the page shown; None elsewhere.
    DropTarget imageDropAt(const QMimeData* mime, const QPoint& pos);
    // The folder of the story's file; empty for a story never saved.
    QString storyFolder() const;
    // Whether the image file lies outside the story's folder, so a drop asks
    // whether to copy it there.
    bool asksAboutImage(const QString& path) const;
    // The bare name to put in for the image, copied into the story's folder
    // when the author says so; none when the author cancels.
    std::optional<std::string> imageNameInStoryFolder(const QString& path);

    void enablePageCommands();

    // Edit menu: the standard edit actions of the focused edit box
    QWidget* editTarget() const;
    void updateEditActions(bool askClipboard);
    void runEditAction(QAction* action);

    WindowSeams seams_;
    StoryDocument* document_ = nullptr;
    bool clipboardHasText_ = false;
    bool placedOnScreen_ = false;
    int panelWidth_ = 329;  // the file panel's width as the author left it

    DropTargets dropTargets_;
    // The message box or the link text box that last had the focus.
    QPointer<QWidget> lastTextBox_;

    // Controls
    PageEditor* pageEditor = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* panelToggle = nullptr;
    QSplitter* panelSplitter = nullptr;
    QFrame* panelFrame = nullptr;
    FileBrowserPanel* fileBrowserPanel = nullptr;
    QUndoView* historyView = nullptr;
    QLabel* saveStateLabel = nullptr;

    // The document's file commands and the feature commands, each owning its actions
    DocumentController* documentController = nullptr;
    FindController* findController = nullptr;
    StoryMapController* storyMapController = nullptr;
    StoryCheckController* storyCheckController = nullptr;
    HelpController* helpController = nullptr;
    PreviewController* previewController = nullptr;
    PublishController* publishController = nullptr;
    TwineController* twineController = nullptr;

    // Menus and actions
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* exitAction = nullptr;
    // The Edit menu's undo and redo of the story's history.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // The Edit menu's items for the focused box, and the standard actions behind them.
    QAction* cutAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* boxCutAction = nullptr;
    QAction* boxCopyAction = nullptr;
    QAction* boxPasteAction = nullptr;
    QAction* clearPageAction = nullptr;
    QAction* insertPageAction = nullptr;
    QAction* deletePageAction = nullptr;
    QAction* copyPageAction = nullptr;
    QAction* pastePageAction = nullptr;
    QAction* undoStepAction = nullptr;
    QAction* redoStepAction = nullptr;
    QAction* historyAction = nullptr;
    // The Tools menu's item that shows or hides the file panel, as the toggle does.
    QAction* filePanelAction = nullptr;
    // Keys without a menu item: the neighbouring pages.
    QAction* previousPageAction = nullptr;
    QAction* nextPageAction = nullptr;
};

} // namespace qor
