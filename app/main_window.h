#pragma once
// The main window: the editor's controls bound to the story document, the
// menus and the commands. The story, its file name and its changed state live
// in the StoryDocument; the window keeps only what it shows (the page whose
// fields are shown) and the remembered bytes of its text fields.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "app/page_editor.h"
#include "editor/image_drop.h"
#include "editor/story_document.h"
#include "generate/game_pages.h"
#include "generate/player_file.h"
#include "generate/story_images.h"
#include "story/story.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QSplitter;
class QUndoView;

namespace qor {

class DocumentOpener;
class FindController;
class HelpController;
class StoryCheckController;
class StoryMapController;
class FileBrowserPanel;
struct TextMatch;
enum class PublishFormat;
class FileTypeRegistrar;
class Interaction;
class MessageEdit;
class PageEditor;
class RecentFiles;
class StoryRecovery;
class UpDown;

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
    // The Temp folder of the preview.
    std::string previewFolder() const;
    // The story file's folder, where the pages' images are found.
    ImageSource storyImages() const;

private slots:
    // File menu
    void onNew();
    void onOpen();
    void onSave();
    void onSaveAs();
    void onOpenRecent(const QString& fileName);
    void onExport();
    // Edit menu: the page commands
    void onClearPage();
    void onInsertPage();
    void onDeletePage();
    void onCopyPage();
    void onPastePage();
    // Tools menu
    void onPreviewFromPage();
    void onHistory();
    void onPublishPlayerFile();
    void onPublishZip();
    // The player file with links to pages without content marked, opened in the browser.
    void onPreviewPlayerFile();
    void onKeepLinkOrderToggled(bool keep);
    // Twine (twine_commands.cpp)
    void onImportTwine();
    void onExportTwee();
    // Buttons
    void onPreview();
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
    void buildRecentFiles();
    // The window's place, size, maximised state and file panel, kept between runs.
    void restoreWindowPlace();
    void storeWindowPlace();
    std::unique_ptr<QSettings> settings() const;
    // Moves the window so that all of it lies inside its screen's available area.
    void keepOnScreen();
    // Brings the file panel into view or out of it; a framed window grows or
    // shrinks by the panel's width when resizeWindow is set.
    void setPanelShown(bool shown, bool resizeWindow);
    // Gives the panel its width once the splitter has room for it.
    void placePanel();
    void setFocusOrder();
    void connectHandlers();
    void connectDocument();
    void createFileBrowserPanel();
    // Registers the drop targets and lets drops over the child controls reach the window.
    void installDropHandling();
    void registerFileType();
    void openCommandLineStory();
    // The start's work that waits for the window to show (finishStartWhenShown).
    void finishStart();

    // Document commands
    // The close question; true when nothing is lost: the story is saved, or
    // the author saved it (in the save dialog with alwaysAskName) or chose to
    // throw the changes away.
    bool mayDiscard(bool alwaysAskName);
    // The save dialog; a file that exists is replaced only when the author says so.
    std::optional<QString> chooseSaveFile(const QString& filter, const QString& defaultSuffix,
                                          const QString& presetName, const QString& title);
    bool loadStory(const QString& name);
    // Writes the story to its file; false (after the error box) when it failed.
    bool saveStory();
    // Runs a save; shows a failure and answers false; after a success the
    // recovery copy follows the saved file.
    bool writeStory(const std::function<void()>& write);
    // Save as; false when the dialog was cancelled or the save failed.
    bool saveAs();
    bool closeQuery();
    // The read failure; for a damaged file with the offer to repair it.
    void showReadFailure(const QString& name);
    // The damaged file read with each bad field emptied, shown as a new, changed story.
    void openRepaired(const QString& name);

    // Recovery copies (recovery_commands.cpp)
    void startRecovery();
    // The story in the window is its file's (or a new one): offers a copy left
    // for it and shows the recovered story as changed.
    void takeOverRecovery();
    // A start without a story: the copies left of every story, offered in a list.
    void offerEveryRecoveryCopy();
    void showErrorBox(const std::string& message);
    // Opens a written preview page; says so, naming the folder, when the desktop cannot.
    void openPreviewPage(const std::string& folder, const std::string& page);

    void enablePageCommands();

    // Publishing (publish_commands.cpp)
    void publish(PublishFormat format);
    // The window's link style and link order, for the players or the author's preview.
    PlayerOptions playerOptions(bool forAuthor) const;
    void openPublished(const std::string& path);

    // Edit menu: the standard edit actions of the focused edit box
    QWidget* editTarget() const;
    void updateEditActions(bool askClipboard);
    void runEditAction(QAction* action);

    WindowSeams seams_;
    StoryDocument* document_ = nullptr;
    StoryRecovery* recovery_ = nullptr;  // null when no recovery folder is given
    RecentFiles* recentFiles_ = nullptr;
    bool clipboardHasText_ = false;
    bool placedOnScreen_ = false;
    int panelWidth_ = 329;  // the file panel's width while shown, kept while it is hidden
    bool placePanelPending_ = false;
    // Until finishStart has run, the recovery copy's offer waits for it.
    bool startPending_ = false;
    QString lastOpenName_;
    QDateTime lastSave_;  // the story file's last save (its time when opened)
    QDateTime lastCopy_;  // the last recovery copy written of the changes

    DropTargets dropTargets_;

    // Controls
    PageEditor* pageEditor = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* panelToggle = nullptr;
    QSplitter* panelSplitter = nullptr;
    QFrame* panelFrame = nullptr;
    FileBrowserPanel* fileBrowserPanel = nullptr;
    QUndoView* historyView = nullptr;
    QLabel* saveStateLabel = nullptr;

    // The feature commands, each owning its actions
    FindController* findController = nullptr;
    StoryMapController* storyMapController = nullptr;
    StoryCheckController* storyCheckController = nullptr;
    HelpController* helpController = nullptr;

    // Menus and actions
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* toolsMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* exportAction = nullptr;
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
    QAction* previewFromPageAction = nullptr;
    QAction* publishPlayerFileAction = nullptr;
    QAction* publishZipAction = nullptr;
    QAction* previewPlayerFileAction = nullptr;
    QAction* keepLinkOrderAction = nullptr;  // checkable, remembered
    QAction* importTwineAction = nullptr;
    QAction* exportTweeAction = nullptr;
    QAction* undoStepAction = nullptr;
    QAction* redoStepAction = nullptr;
    QAction* historyAction = nullptr;
    // Keys without a menu item: the preview button and the neighbouring pages.
    QAction* previewAction = nullptr;
    QAction* previousPageAction = nullptr;
    QAction* nextPageAction = nullptr;
};

} // namespace qor
