// The main window's layout, menus, standard edit actions and panel toggle.
#include "app/main_window.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QUndoView>
#include <QValidator>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/box_history_redirect.h"
#include "app/document_controller.h"
#include "app/file_names.h"
#include "app/find_controller.h"
#include "app/frame_layout.h"
#include "app/window_frame.h"
#include "app/language_menu.h"
#include "app/help_controller.h"
#include "app/make_action.h"
#include "app/message_edit.h"
#include "app/preview_controller.h"
#include "app/publish_controller.h"
#include "app/story_check_controller.h"
#include "app/story_map_controller.h"
#include "app/story_recovery.h"
#include "app/twine_controller.h"
#include "app/window_scale.h"
#include "editor/file_browser_panel.h"

namespace qor {

namespace {

constexpr int WindowLeft = 302;
constexpr int WindowTop = 178;

// The client area's margins; the splitter's handle is as wide as the gap between the columns.
const QMargins ClientMargins(6, 8, 13, 13);
constexpr int PanelGap = 7;
constexpr int MinimumPanelWidth = 160;
constexpr int MaximumPanelWidth = 1600;

// "ページ操作を元に戻す(&U): 3ページの削除", or the caption alone with no step.
QString StepCaption(const QString& caption, const QString& step)
{
    return step.isEmpty() ? caption : caption + QStringLiteral(": ") + step;
}

} // namespace

MainWindow::MainWindow(const WindowSeams& seams, QWidget* parent) : QMainWindow(parent), seams_(seams)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("QOR Maker"));
    // The desktop's font as the application had it before the window's own replaced it.
    UseDesktopFont(QApplication::font());
    setFont(LayoutFont(12));
    panelWidth_ = Scaled(panelWidth_);
    // Fixed now: the panel moves the process's current folder later.
    if (seams_.startFolder.empty())
        seams_.startFolder = QDir::currentPath().toStdString();
    document_ = new StoryDocument(seams_.startFolder, this);
    document_->setObjectName(QStringLiteral("storyDocument"));
    buildControls();
    buildMenus();
    buildEditActions();
    buildHistoryActions();
    buildHelpMenu();
    buildNavigationActions();
    createFileBrowserPanel();
    showPanelState(false);
    setFocusOrder();
    connectHandlers();
    connectDocument();
    move(WindowLeft, WindowTop);
    resize(Scaled(PlainWindowWidth), Scaled(PlainWindowHeight));
    restoreWindowPlace();
    setAcceptDrops(true);
    installDropHandling();
    restoreSettings();
    documentController->start(seams_.finishStartWhenShown);
    pageEditor->setFocus();
}

MainWindow::~MainWindow()
{
    // A tool window of its own (find, the map) closed with it moves the focus:
    // nothing half taken down may answer that.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(qApp, &QApplication::focusChanged, document_, nullptr);
    // The recovery copy's last write takes the story's bytes, which must still be there.
    delete documentController;
    setAcceptDrops(false);
}

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    // The editor on the left, the file panel on the right of a splitter the
    // author can drag; the panel is out of view until the toggle opens it.
    auto* clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(Scaled(ClientMargins));
    panelSplitter = new QSplitter(Qt::Horizontal, client);
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    panelSplitter->setHandleWidth(Scaled(PanelGap));
    panelSplitter->setChildrenCollapsible(false);
    clientLayout->addWidget(panelSplitter);
    pageEditor = new PageEditor(*document_, panelSplitter);
    panelFrame = MakeFrame(panelSplitter, "panelFrame");
    panelFrame->setMinimumWidth(Scaled(MinimumPanelWidth));
    panelSplitter->addWidget(pageEditor);
    panelSplitter->addWidget(panelFrame);
    panelSplitter->setStretchFactor(0, 1);
    panelSplitter->setStretchFactor(1, 0);
    panelFrame->hide();
    connect(panelSplitter, &QSplitter::splitterMoved, this, [this] { panelWidth_ = panelFrame->width(); });

    previewButton = new QPushButton(tr("プレビュー"), pageEditor);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setFixedSize(Scaled(65), Scaled(33));
    panelToggle = new QPushButton(QStringLiteral(">>"), pageEditor);
    panelToggle->setObjectName(QStringLiteral("panelToggle"));
    panelToggle->setFixedSize(Scaled(38), Scaled(33));
    pageEditor->setButtons(previewButton, panelToggle);

    saveStateLabel = new QLabel(this);
    saveStateLabel->setObjectName(QStringLiteral("saveStateLabel"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addWidget(saveStateLabel, 1);
    // A note stands over the saved state for a while, never in a box.
    connect(pageEditor, &PageEditor::noteShown, this, [this](const QString& text) { statusBar()->showMessage(text, 15000); });
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    fileMenu = bar->addMenu(tr("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // Ctrl+Q with the other standard keys of the document commands.
    documentController = new DocumentController(*document_, seams_, this);
    connect(documentController, &DocumentController::saveStateChanged, this, &MainWindow::showSaveState);
    QAction* newAction = documentController->newAction();
    QAction* openAction = documentController->openAction();
    QAction* saveAction = documentController->saveAction();
    QAction* saveAsAction = documentController->saveAsAction();
    publishController = new PublishController(*document_, *documentController, *seams_.interaction, seams_.opener,
                                              [editor = pageEditor] { return editor->linkStyle(); },
                                              seams_.settingsFile, this);
    twineController = new TwineController(*document_, *documentController, *seams_.interaction, this);
    QAction* exportAction = publishController->exportAction();
    exitAction = MakeAction(this, "exitAction", tr("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    fileMenu->addActions({newAction, openAction, saveAction, saveAsAction, exportAction});
    fileMenu->addAction(twineController->importTwineAction());
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    editMenu = bar->addMenu(tr("編集(&E)"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // The story's one history, wherever the focus is; Alt+BkSp is the second undo key.
    undoAction = MakeAction(this, "undoAction", tr("元に戻す(&U)"));
    undoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    redoAction = MakeAction(this, "redoAction", tr("やり直し(&R)"));
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    cutAction = MakeAction(this, "cutAction", tr("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction = MakeAction(this, "copyAction", tr("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction = MakeAction(this, "pasteAction", tr("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Access keys unique within the menu (T, C and P are the box's edit commands).
    clearPageAction = MakeAction(this, "clearPageAction", tr("ページ消去(&L)"));
    insertPageAction = MakeAction(this, "insertPageAction", tr("ページ挿入(&I)"));
    deletePageAction = MakeAction(this, "deletePageAction", tr("ページ削除(&D)"));
    copyPageAction = MakeAction(this, "copyPageAction", tr("ページコピー(&Y)"));
    pastePageAction = MakeAction(this, "pastePageAction", tr("ページ貼り付け(&A)"));
    editMenu->addActions({undoAction, redoAction});
    editMenu->addSeparator();
    editMenu->addActions({cutAction, copyAction, pasteAction});
    editMenu->addSeparator();
    editMenu->addActions({clearPageAction, insertPageAction, deletePageAction});
    editMenu->addSeparator();
    editMenu->addActions({copyPageAction, pastePageAction});
    for (QAction* command : {clearPageAction, insertPageAction, deletePageAction, copyPageAction, pastePageAction})
        command->setEnabled(false);  // until the first page choice

    toolsMenu = bar->addMenu(tr("ツール(&T)"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    storyCheckController = new StoryCheckController(*document_, this);
    storyMapController = new StoryMapController(*document_, *seams_.interaction, *documentController, this);
    findController = new FindController(*document_, *pageEditor, *seams_.interaction, this);
    connect(storyCheckController, &StoryCheckController::pageChosen, this, &MainWindow::showPage);
    connect(storyMapController, &StoryMapController::pageChosen, this, &MainWindow::showPage);
    connect(storyMapController, &StoryMapController::deletePageRequested, this, [this](int page) {
        showPage(page);
        onDeletePage();
    });
    connect(pageEditor, &PageEditor::pageChosen, storyMapController, &StoryMapController::setCurrentPage);
    connect(findController, &FindController::matchedPagesChanged, storyMapController,
            &StoryMapController::setMarkedPages);
    previewController = new PreviewController(
            *document_, *seams_.interaction, seams_.opener, PreviewFolders{seams_.programFolder, seams_.cacheFolder},
            PreviewChoices{.currentPage = [editor = pageEditor] { return editor->currentPage(); },
                           .linkStyle = [editor = pageEditor] { return editor->linkStyle(); },
                           .keepLinkOrder = [publish = publishController] { return publish->keepsLinkOrder(); }},
            this);
    QAction* storyCheckAction = storyCheckController->storyCheckAction();
    QAction* storyMapAction = storyMapController->storyMapAction();
    QAction* findReplaceAction = findController->findReplaceAction();
    toolsMenu->addActions(
            {storyCheckAction, previewController->previewFromPageAction(), storyMapAction, findReplaceAction});
    toolsMenu->addSeparator();
    toolsMenu->addActions({publishController->publishPlayerFileAction(), publishController->publishZipAction(),
                           previewController->previewPlayerFileAction(), publishController->keepLinkOrderAction()});
    toolsMenu->addAction(twineController->exportTweeAction());
    toolsMenu->addSeparator();
    // F9 is the usual key for a side pane and free in this window.
    filePanelAction = MakeAction(this, "filePanelAction", tr("ファイルパネル(&P)"), QKeySequence(Qt::Key_F9));
    filePanelAction->setCheckable(true);
    toolsMenu->addAction(filePanelAction);

    // Menu shortcuts work while the menu bar is closed.
    addActions({newAction, openAction, saveAction, saveAsAction, exportAction, exitAction, undoAction, redoAction,
                cutAction, copyAction, pasteAction, findReplaceAction, storyCheckAction, storyMapAction,
                filePanelAction});
}

void MainWindow::buildHelpMenu()
{
    // Added after the tools menu is complete, so that it stays the last menu.
    helpMenu = menuBar()->addMenu(tr("ヘルプ(&H)"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    toolsMenu->addSeparator();
    toolsMenu->addMenu(documentController->recentFilesMenu());
    helpController = new HelpController(*seams_.interaction, seams_.opener, seams_.programFolder, this);
    helpMenu->addActions({helpController->helpAction(), helpController->aboutAction()});
    helpMenu->addSeparator();
    helpMenu->addMenu(MakeLanguageMenu(this, *seams_.interaction, seams_.settingsFile));
    addAction(helpController->helpAction());
}

void MainWindow::buildNavigationActions()
{
    // Keys no edit box uses: F5 for the preview button, Ctrl+PgUp/PgDown for
    // the neighbouring pages (the edit boxes take PgUp/PgDown alone).
    previousPageAction = MakeAction(this, "previousPageAction", tr("前のページ"),
                                    QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    nextPageAction = MakeAction(this, "nextPageAction", tr("次のページ"),
                                QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addActions({previewController->previewAction(), previousPageAction, nextPageAction});
    previewButton->setToolTip(tr("プレビュー (F5)"));
    connect(previousPageAction, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(nextPageAction, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
}

void MainWindow::buildHistoryActions()
{
    // The Edit menu's undo and redo and the Tools menu's two items with their
    // own keys all act on the story's one history.
    undoStepAction = MakeAction(this, "undoStepAction", QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    redoStepAction = MakeAction(this, "redoStepAction", QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    historyAction = MakeAction(this, "historyAction", tr("操作の履歴"));
    QUndoStack* history = document_->undoStack();
    auto refresh = [this, history] {
        undoStepAction->setText(StepCaption(tr("操作を元に戻す(&U)"), history->undoText()));
        redoStepAction->setText(StepCaption(tr("操作をやり直す(&R)"), history->redoText()));
        for (QAction* undo : {undoAction, undoStepAction})
            undo->setEnabled(history->canUndo());
        for (QAction* redo : {redoAction, redoStepAction})
            redo->setEnabled(history->canRedo());
    };
    connect(history, &QUndoStack::indexChanged, this, refresh);
    connect(history, &QUndoStack::cleanChanged, this, refresh);
    refresh();
    for (QAction* undo : {undoAction, undoStepAction})
        connect(undo, &QAction::triggered, document_, &StoryDocument::undo);
    for (QAction* redo : {redoAction, redoStepAction})
        connect(redo, &QAction::triggered, document_, &StoryDocument::redo);
    connect(historyAction, &QAction::triggered, this, &MainWindow::onHistory);
    toolsMenu->addSeparator();
    toolsMenu->addActions({undoStepAction, redoStepAction, historyAction});
    addActions({undoStepAction, redoStepAction});
    // The boxes keep no history of their own: their undo keys and context
    // menu items reach the story's history instead.
    pageEditor->messageBox()->setUndoRedoEnabled(false);
    auto* redirect = new BoxHistoryRedirect(undoAction, redoAction, this);
    pageEditor->messageBox()->installEventFilter(redirect);
    pageEditor->messageBox()->viewport()->installEventFilter(redirect);
    for (QLineEdit* edit : pageEditor->lineBoxes())
        edit->installEventFilter(redirect);
    // Typing goes into one step until the author moves to another box.
    connect(qApp, &QApplication::focusChanged, document_, &StoryDocument::closeTyping);
}

void MainWindow::onHistory()
{
    if (!historyView) {
        historyView = new QUndoView(document_->undoStack(), this);
        historyView->setObjectName(QStringLiteral("historyView"));
        historyView->setWindowFlag(Qt::Window);
        historyView->setWindowTitle(tr("操作の履歴"));
        historyView->setAccessibleName(historyView->windowTitle());
        historyView->setEmptyLabel(tr("<読み込んだ時点>"));
        historyView->resize(Scaled(320), Scaled(360));
        // Closes on Escape like the other tool windows.
        auto* close = new QAction(historyView);
        close->setShortcut(QKeySequence::Cancel);
        connect(close, &QAction::triggered, historyView, &QWidget::close);
        historyView->addAction(close);
    }
    historyView->show();
    historyView->raise();
    historyView->activateWindow();
}

void MainWindow::buildEditActions()
{
    // The standard edit actions of category "編集"; Ctrl+X/C/V belong to the
    // menu items, which show them, so no key is claimed twice.
    boxCutAction = MakeAction(this, "boxCutAction", tr("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    boxCopyAction = MakeAction(this, "boxCopyAction", tr("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    boxPasteAction = MakeAction(this, "boxPasteAction", tr("貼り付け(&P)"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    boxCutAction->setToolTip(tr("切り取り"));
    boxCopyAction->setToolTip(tr("コピー"));
    boxPasteAction->setToolTip(tr("貼り付け"));
    const std::pair<QAction*, QAction*> bound[] = {
            {cutAction, boxCutAction}, {copyAction, boxCopyAction}, {pasteAction, boxPasteAction}};
    for (const auto& [item, action] : bound) {
        connect(item, &QAction::triggered, this, [this, action = action] { runEditAction(action); });
        connect(action, &QAction::changed, item, [item = item, action = action] {
            item->setEnabled(action->isEnabled());
        });
    }
    connect(editMenu, &QMenu::aboutToShow, this, [this] { updateEditActions(true); });

    // Kept current as the focus and the selection move, so that the keys find
    // the actions in the state the menu would show.
    auto refresh = [this] { updateEditActions(false); };
    connect(qApp, &QApplication::focusChanged, this, refresh);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditActions(true); });
    connect(pageEditor->messageBox(), &QPlainTextEdit::selectionChanged, this, refresh);
    for (QLineEdit* edit : pageEditor->lineBoxes()) {
        connect(edit, &QLineEdit::textChanged, this, refresh);
        connect(edit, &QLineEdit::selectionChanged, this, refresh);
    }
    updateEditActions(false);
}

QWidget* MainWindow::editTarget() const
{
    QWidget* focused = focusWidget();
    if (focused == pageEditor->messageBox())
        return focused;
    for (QLineEdit* edit : pageEditor->lineBoxes())
        if (focused == edit)
            return edit;
    return nullptr;
}

void MainWindow::updateEditActions(bool askClipboard)
{
    QWidget* target = editTarget();
    bool hasSelection = false;
    if (auto* box = qobject_cast<QPlainTextEdit*>(target))
        hasSelection = box->textCursor().hasSelection();
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        hasSelection = edit->hasSelectedText();
    // Asking the clipboard may wait for another program: only when the menu
    // opens, a command runs or the clipboard says it changed.
    if (askClipboard) {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        clipboardHasText_ = mime && mime->hasText();
    }
    boxCutAction->setEnabled(hasSelection);
    boxCopyAction->setEnabled(hasSelection);
    boxPasteAction->setEnabled(target && clipboardHasText_);
}

void MainWindow::runEditAction(QAction* action)
{
    updateEditActions(true);
    if (!action->isEnabled())
        return;
    QWidget* target = editTarget();
    if (auto* box = qobject_cast<QPlainTextEdit*>(target)) {
        if (action == boxCutAction)
            box->cut();
        else if (action == boxCopyAction)
            box->copy();
        else
            box->paste();
    } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        if (action == boxCutAction)
            edit->cut();
        else if (action == boxCopyAction)
            edit->copy();
        else
            edit->paste();
    }
    updateEditActions(false);
}

void MainWindow::setFocusOrder()
{
    pageEditor->setFocusOrder(previewButton, {fileBrowserPanel->folderBox, fileBrowserPanel->fileList, panelToggle});
}

void MainWindow::connectHandlers()
{
    connect(exitAction, &QAction::triggered, this, &MainWindow::close);
    connect(clearPageAction, &QAction::triggered, this, &MainWindow::onClearPage);
    connect(insertPageAction, &QAction::triggered, this, &MainWindow::onInsertPage);
    connect(deletePageAction, &QAction::triggered, this, &MainWindow::onDeletePage);
    connect(copyPageAction, &QAction::triggered, this, &MainWindow::onCopyPage);
    connect(pastePageAction, &QAction::triggered, this, &MainWindow::onPastePage);
    connect(previewButton, &QPushButton::clicked, previewController->previewAction(), &QAction::trigger);
    connect(panelToggle, &QPushButton::clicked, this, &MainWindow::onPanelToggle);
    connect(filePanelAction, &QAction::triggered, this, [this](bool shown) { setPanelShown(shown, true); });
    connect(fileBrowserPanel, &FileBrowserPanel::imageChosen, this, &MainWindow::insertChosenImage);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && dropTargets_.of(now).kind != DropTarget::None)
            lastTextBox_ = now;
    });

    connect(pageEditor, &PageEditor::pageChosen, this, &MainWindow::enablePageCommands);
    connect(pageEditor, &PageEditor::linkStyleChosen, this, &MainWindow::onLinkStyleChosen);
}

void MainWindow::connectDocument()
{
    connect(document_, &StoryDocument::fileNameChanged, this, &MainWindow::onFileNameChanged);
}

void MainWindow::onFileNameChanged()
{
    // The caption stays as it always was; Qt's changed mark goes at its end.
    setWindowTitle(VisibleBidiControls(QFile::decodeName(WindowCaption(document_->fileName()).c_str()))
                   + QStringLiteral("[*]"));
}

void MainWindow::showSaveState()
{
    setWindowModified(document_->isModified());
    saveStateLabel->setText(documentController->saveStateText());
}

void MainWindow::showErrorBox(const std::string& message)
{
    documentController->showErrorBox(message);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (documentController->mayClose()) {
        storeWindowPlace();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::onPanelToggle()
{
    setPanelShown(panelFrame->isHidden(), true);
}

void MainWindow::showPanelState(bool shown)
{
    panelToggle->setText(shown ? QStringLiteral("<<") : QStringLiteral(">>"));
    // The arrows say nothing to a screen reader: the name says what a press does.
    panelToggle->setAccessibleName(shown ? tr("ファイルパネルを閉じる") : tr("ファイルパネルを開く"));
    filePanelAction->setChecked(shown);
}

void MainWindow::setPanelShown(bool shown, bool resizeWindow)
{
    if (shown == !panelFrame->isHidden()) {
        showPanelState(shown);
        return;
    }
    // A framed window grows or shrinks by the panel; a maximised one gives
    // the panel's room to the editor and takes it back.
    const bool framed = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    showPanelState(shown);
    if (shown) {
        panelFrame->show();
        if (framed && resizeWindow) {
            // Grows by the panel as far as the screen has room (a scaled or
            // small screen); the panel gives up width first, then the window
            // moves in from the right edge.
            int grow = panelWidth_ + panelSplitter->handleWidth();
            if (const QScreen* shownOn = screen(); shownOn && isVisible()) {
                const QMargins frame = WindowFrameMargins(this);
                grow = std::min(grow, shownOn->availableGeometry().width() - width() - frame.left() - frame.right());
            }
            resize(width() + std::max(grow, 0), height());
            if (isVisible())
                keepOnScreen();
        }
        placePanel();
        return;
    }
    const int room = (panelFrame->isVisible() ? panelFrame->width() : panelWidth_) + panelSplitter->handleWidth();
    panelFrame->hide();
    // The window's smallest size drops by the panel's before the window may shrink.
    panelSplitter->updateGeometry();
    layout()->activate();
    if (framed && resizeWindow)
        resize(width() - room, height());
}

void MainWindow::placePanel()
{
    // The panel keeps the width the author gave it; the editor takes what
    // the window grows or shrinks by (down to its smallest size).
    const int editorWidth = panelSplitter->width() - panelSplitter->handleWidth() - panelWidth_;
    if (panelFrame->isHidden() || !isVisible() || editorWidth < 0)
        return;
    panelSplitter->setSizes({editorWidth, panelWidth_});
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placePanel();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!placedOnScreen_) {
        placedOnScreen_ = true;
        if (!isMaximized() && !isFullScreen())
            keepOnScreen();
    }
    placePanel();
    // Run from the event loop, once the window's map request has gone out.
    if (documentController->startPending())
        QTimer::singleShot(0, this, [this] {
            if (documentController->startPending())
                documentController->finishStart();
        });
}

void MainWindow::keepOnScreen()
{
    // The default place assumes a large screen at scale 1; on a smaller or
    // scaled screen, or with a place remembered from another screen, the
    // window moves in, its top left corner never off screen.
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect area = shown->availableGeometry();
    const QRect inner = geometry();
    const QMargins frame = WindowFrameMargins(this);
    // A size remembered from a larger screen shrinks to this one, as far as the layout allows.
    const QSize room = area.size().shrunkBy(frame);
    if (inner.width() > room.width() || inner.height() > room.height())
        resize(std::min(inner.width(), room.width()), std::min(inner.height(), room.height()));
    const QRect outer = QRect(inner.topLeft(), size()).marginsAdded(frame);
    int left = std::min(outer.left(), area.right() + 1 - outer.width());
    int top = std::min(outer.top(), area.bottom() + 1 - outer.height());
    left = std::max(left, area.left());
    top = std::max(top, area.top());
    if (left != outer.left() || top != outer.top())
        move(left, top);  // move() places the frame's top left corner
}

namespace {

// The settings name the stories opened lately: only their owner may read
// them. Qt writes them beside the file and renames it there, keeping the
// file's permissions, so the file is made 0600 just before it is first
// written (a start that only reads writes nothing), and one left more open
// by an earlier version is closed.
class PrivateSettings : public QSettings {
public:
    using QSettings::QSettings;
    ~PrivateSettings() override
    {
        const QByteArray local = QFile::encodeName(fileName());
        struct stat st{};
        if (::stat(local.constData(), &st) != 0 && !allKeys().isEmpty()) {
            QDir().mkpath(QFileInfo(fileName()).absolutePath());
            const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
        sync();
    }
};

void ClosePrivateSettings(const QString& file)
{
    const QByteArray local = QFile::encodeName(file);
    struct stat st{};
    if (::stat(local.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(local.constData(), st.st_mode & 0700);
}

} // namespace

std::unique_ptr<QSettings> ProgramSettings(const QString& settingsFile)
{
    std::unique_ptr<QSettings> settings =
            settingsFile.isEmpty()
                    ? std::make_unique<PrivateSettings>(QStringLiteral("qor-maker"), QStringLiteral("qor-maker"))
                    : std::make_unique<PrivateSettings>(settingsFile, QSettings::IniFormat);
    ClosePrivateSettings(settings->fileName());
    return settings;
}

std::unique_ptr<QSettings> MainWindow::settings() const
{
    return ProgramSettings(seams_.settingsFile);
}

void MainWindow::restoreSettings()
{
    const int style = settings()->value(QStringLiteral("linkStyle"), 0).toInt();
    if (style >= 0 && style <= static_cast<int>(LinkStyle::HorizontalBar))
        pageEditor->setLinkStyle(static_cast<LinkStyle>(style));
}

void MainWindow::restoreWindowPlace()
{
    // The place, size and maximised state as the author left them; Qt moves
    // a window that would lie off the available screen back onto it.
    const std::unique_ptr<QSettings> stored = settings();
    const QByteArray geometry = stored->value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // The map's dock: open or closed, its side or its floating place (Qt
    // brings a floating one left off this screen back inside it).
    restoreState(stored->value(QStringLiteral("window/docks")).toByteArray());
    panelWidth_ = std::clamp(stored->value(QStringLiteral("window/panelWidth"), panelWidth_).toInt(),
                             Scaled(MinimumPanelWidth), MaximumPanelWidth);
    // The stored size already holds the panel.
    if (stored->value(QStringLiteral("window/panelShown"), false).toBool())
        setPanelShown(true, false);
}

void MainWindow::storeWindowPlace()
{
    const std::unique_ptr<QSettings> stored = settings();
    stored->setValue(QStringLiteral("window/geometry"), saveGeometry());
    stored->setValue(QStringLiteral("window/docks"), saveState());
    stored->setValue(QStringLiteral("window/panelShown"), !panelFrame->isHidden());
    stored->setValue(QStringLiteral("window/panelWidth"), panelWidth_);
}

void MainWindow::onLinkStyleChosen()
{
    settings()->setValue(QStringLiteral("linkStyle"), static_cast<int>(linkStyle()));
}

LinkStyle MainWindow::linkStyle() const
{
    return pageEditor->linkStyle();
}

int MainWindow::currentPage() const
{
    return pageEditor->currentPage();
}

void MainWindow::showPage(int pageIndex)
{
    pageEditor->showPage(pageIndex);
}

void MainWindow::enablePageCommands()
{
    for (QAction* command : {clearPageAction, insertPageAction, deletePageAction, copyPageAction, pastePageAction})
        command->setEnabled(true);
}

} // namespace qor
