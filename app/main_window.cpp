// The main window's layout, menus, standard edit actions and panel toggle.
#include "app/main_window.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAction>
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
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QUndoView>
#include <QValidator>
#include <QDir>

#include "app/box_history_redirect.h"
#include "app/message_box_layout.h"
#include "app/message_edit.h"
#include "app/number_stepper.h"
#include "app/story_recovery.h"
#include "editor/file_browser_panel.h"
#include "story/stored_form.h"

namespace qor {

namespace {

constexpr int WindowLeft = 302;
constexpr int WindowTop = 178;
constexpr int NarrowWidth = 684;  // file-browser panel out of view
constexpr int WideWidth = 1020;   // panel in view
constexpr int WindowHeight = 590;

const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128);

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  const QFont& font, const QColor* colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

QFrame* MakeBevel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = Place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* edit = Place(new QLineEdit(parent), name, left, top, width, height);
    edit->setMaxLength(std::numeric_limits<int>::max());  // edit boxes have no length limit
    return edit;
}

// Fusion opens a combo box's popup over the whole screen and ignores
// maxVisibleItems unless the popup is the plain list kind. (A style sheet says
// the same, but parsing it and polishing through it slows the window's start.)
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QComboBox* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height, QStyle* listStyle)
{
    auto* list = Place(new QComboBox(parent), name, left, top, width, height);
    list->setMaxVisibleItems(8);
    list->setStyle(listStyle);
    return list;
}

QAction* MakeAction(QObject* parent, const char* name, const QString& caption,
                    const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// "ページ操作を元に戻す(&U): 3ページの削除", or the caption alone with no step.
QString StepCaption(const QString& caption, const QString& step)
{
    return step.isEmpty() ? caption : caption + QStringLiteral(": ") + step;
}

// One-line fields take no line break: a pasted one becomes a blank, as the story keeps it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n')))
            input = QString::fromStdU16String(OneLineField(input.toStdU16String()));
        return Acceptable;
    }
};

} // namespace

// The layout's "ＭＳ Ｐゴシック" is a proportional Japanese gothic; IPAPGothic is its counterpart here.
QFont LayoutFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

MainWindow::MainWindow(const WindowSeams& seams, QWidget* parent) : QMainWindow(parent), seams_(seams)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("QOR Maker"));
    setFont(LayoutFont(12));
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
    setFocusOrder();
    connectHandlers();
    connectDocument();
    move(WindowLeft, WindowTop);
    resize(NarrowWidth, WindowHeight);
    setAcceptDrops(true);
    installDropHandling();
    QStringList timerTargets;
    for (int n = 1; n <= PageCount; ++n)
        timerTargets.append(QString::fromStdString(PageLabel(n)));
    QStringList linkTargets = timerTargets;
    timerTargets.append(QStringLiteral("閉じる"));
    timerTargetBox->addItems(timerTargets);
    for (QComboBox* box : linkTargetBoxes)
        box->addItems(linkTargets);
    restoreSettings();
    document_->reset();
    startRecovery();
    startPending_ = seams_.finishStartWhenShown;
    if (!startPending_)
        registerFileType();
    openCommandLineStory();
    if (!startPending_ && !document_->hasFileName())
        offerEveryRecoveryCopy();
    pageList->setFocus();
}

void MainWindow::finishStart()
{
    startPending_ = false;
    registerFileType();
    if (document_->hasFileName())
        takeOverRecovery();
    else
        offerEveryRecoveryCopy();
}

MainWindow::~MainWindow()
{
    // Its last write takes the story's bytes, which must still be there.
    delete recovery_;
    recovery_ = nullptr;
    setAcceptDrops(false);
}

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
    const QFont heading = LayoutFont(16, true);
    auto* listStyle = new ListPopupStyle;
    listStyle->setParent(this);

    // Frames first, so the controls lie above them.
    MakeBevel(client, "titleFrame", 6, 8, 329, 65);
    MakeBevel(client, "sizeFrame", 6, 80, 329, 41);
    MakeBevel(client, "pagesFrame", 6, 128, 329, 369);
    MakeBevel(client, "messageFrame", 342, 8, 329, 253);
    MakeBevel(client, "linksFrame", 342, 267, 329, 185);
    MakeBevel(client, "timerFrame", 342, 459, 329, 37);
    MakeBevel(client, "panelFrame", 678, 8, 329, 529);

    MakeLabel(client, "titleLabel", QStringLiteral("タイトル"), 15, 19, heading, &Navy);
    MakeLabel(client, "windowSizeLabel", QStringLiteral("ウインドウ"), 15, 94, heading, &Navy);
    MakeLabel(client, "widthLabel", QStringLiteral("横"), 119, 94, heading, &Navy);
    MakeLabel(client, "heightLabel", QStringLiteral("縦"), 231, 94, heading, &Navy);
    MakeLabel(client, "pagesLabel", QStringLiteral("ページ"), 16, 137, heading, &Navy);
    MakeLabel(client, "messageLabel", QStringLiteral("メッセージ"), 350, 16, heading, &Navy);
    MakeLabel(client, "linksLabel", QStringLiteral("リンク"), 352, 282, heading, &Navy);
    MakeLabel(client, "timerLabel", QStringLiteral("タイマー"), 349, 470, heading, &Navy);
    MakeLabel(client, "productLabel", QStringLiteral("QOR Maker"), 59, 502, LayoutFont(19, true), &Navy);
    MakeLabel(client, "makerLabel", QStringLiteral("Quandrel"), 177, 506, LayoutFont(12), nullptr);
    MakeLabel(client, "teamLabel", QStringLiteral("Linux 版 QOR Maker 開発チーム"), 105, 524, LayoutFont(12),
              &Teal);

    titleEdit = MakeEdit(client, "titleEdit", 14, 42, 315, 20);
    widthEdit = MakeEdit(client, "widthEdit", 137, 92, 51, 20);
    widthSpinner = Place(new NumberStepper(widthEdit, MinWindowSize, MaxWindowSize, DefaultWindowSize, client),
                         "widthSpinner", 188, 92, 15, 20);
    heightEdit = MakeEdit(client, "heightEdit", 250, 92, 51, 20);
    heightSpinner = Place(new NumberStepper(heightEdit, MinWindowSize, MaxWindowSize, DefaultWindowSize, client),
                          "heightSpinner", 301, 92, 15, 20);

    pageList = Place(new QListWidget(client), "pageList", 14, 160, 313, 329);
    pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    pageList->setUniformItemSizes(true);  // one entry height; long messages cost no measuring

    messageEdit = Place(new MessageEdit(client), "messageEdit", 350, 40, 313, 212);
    UseMessageBoxLayout(messageEdit);
    messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    messageEdit->setTabChangesFocus(true);

    linkStyleGroup = Place(new QGroupBox(client), "linkStyleGroup", 480, 273, 182, 33);
    const QString styles[3] = {QStringLiteral("縦"), QStringLiteral("横"), QStringLiteral("横( | )")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(styles[i], linkStyleGroup);
        item->setObjectName(QStringLiteral("linkStyleButton%1").arg(i + 1));
        item->setGeometry(4 + i * 58, 8, 58, 18);  // three columns
        linkStyleButtons[static_cast<std::size_t>(i)] = item;
    }
    linkStyleButtons[0]->setChecked(true);

    const int linkTops[LinkCount] = {314, 341, 368, 395, 422};
    const int listTops[LinkCount] = {314, 340, 368, 394, 422};
    for (int k = 0; k < LinkCount; ++k) {
        const QByteArray editName = "linkTextEdit" + QByteArray::number(k + 1);
        const QByteArray listName = "linkTargetBox" + QByteArray::number(k + 1);
        QLineEdit* edit = MakeEdit(client, editName.constData(), 350, linkTops[k], 241, 20);
        linkTextEdits[static_cast<std::size_t>(k)] = edit;
        linkTargetBoxes[static_cast<std::size_t>(k)] =
                MakeList(client, listName.constData(), 598, listTops[k], 65, 20, listStyle);
    }
    for (QLineEdit* edit : linkTextEdits)
        edit->setValidator(new OneLineValidator(edit));
    titleEdit->setValidator(new OneLineValidator(titleEdit));

    timerSecondsEdit = MakeEdit(client, "timerSecondsEdit", 487, 467, 88, 20);
    timerSecondsSpinner = Place(new NumberStepper(timerSecondsEdit, 0, MaxTimerSeconds, 0, client), "timerSecondsSpinner",
                                575, 467, 15, 20);
    timerTargetBox = MakeList(client, "timerTargetBox", 596, 467, 65, 20, listStyle);

    previewButton = Place(new QPushButton(QStringLiteral("プレビュー"), client), "previewButton", 342, 504, 65, 33);
    panelToggle = Place(new QPushButton(QStringLiteral(">>"), client), "panelToggle", 631, 504, 38, 33);

    saveStateLabel = new QLabel(this);
    saveStateLabel->setObjectName(QStringLiteral("saveStateLabel"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addWidget(saveStateLabel, 1);
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    newAction = MakeAction(this, "newAction", QStringLiteral("新規作成(&N)"));
    openAction = MakeAction(this, "openAction", QStringLiteral("開く(&O)"));
    saveAction = MakeAction(this, "saveAction", QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = MakeAction(this, "saveAsAction", QStringLiteral("名前を付けて保存"));
    exportAction = MakeAction(this, "exportAction", QStringLiteral("HTML書き出し"));
    exitAction = MakeAction(this, "exitAction", QStringLiteral("終了(&X)"));
    fileMenu->addActions({newAction, openAction, saveAction, saveAsAction, exportAction});
    importTwineAction = MakeAction(this, "importTwineAction", tr("Twine から読み込み..."));
    fileMenu->addAction(importTwineAction);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    editMenu = bar->addMenu(QStringLiteral("編集(&E)"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // The story's one history, wherever the focus is; Alt+BkSp is the second undo key.
    undoAction = MakeAction(this, "undoAction", tr("元に戻す(&U)"));
    undoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    redoAction = MakeAction(this, "redoAction", tr("やり直し(&R)"));
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    cutAction = MakeAction(this, "cutAction", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    copyAction = MakeAction(this, "copyAction", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAction = MakeAction(this, "pasteAction", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    clearPageAction = MakeAction(this, "clearPageAction", QStringLiteral("ページ消去"));
    insertPageAction = MakeAction(this, "insertPageAction", QStringLiteral("ページ挿入"));
    deletePageAction = MakeAction(this, "deletePageAction", QStringLiteral("ページ削除"));
    copyPageAction = MakeAction(this, "copyPageAction", QStringLiteral("ページコピー"));
    pastePageAction = MakeAction(this, "pastePageAction", QStringLiteral("ページ貼り付け"));
    editMenu->addActions({undoAction, redoAction});
    editMenu->addSeparator();
    editMenu->addActions({cutAction, copyAction, pasteAction});
    editMenu->addSeparator();
    editMenu->addActions({clearPageAction, insertPageAction, deletePageAction});
    editMenu->addSeparator();
    editMenu->addActions({copyPageAction, pastePageAction});
    for (QAction* command : {clearPageAction, insertPageAction, deletePageAction, copyPageAction, pastePageAction})
        command->setEnabled(false);  // until the first page choice

    toolsMenu = bar->addMenu(QStringLiteral("ツール(&T)"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    storyCheckAction = MakeAction(this, "storyCheckAction", QStringLiteral("ストーリーの検査"), QKeySequence(Qt::Key_F7));
    previewFromPageAction = MakeAction(this, "previewFromPageAction", QStringLiteral("このページからプレビュー"));
    storyMapAction = MakeAction(this, "storyMapAction", QStringLiteral("ストーリーマップ"), QKeySequence(Qt::Key_F8));
    findReplaceAction = MakeAction(this, "findReplaceAction", QStringLiteral("検索と置換..."),
                                   QKeySequence(Qt::CTRL | Qt::Key_F));
    toolsMenu->addActions({storyCheckAction, previewFromPageAction, storyMapAction, findReplaceAction});
    publishPlayerFileAction =
            MakeAction(this, "publishPlayerFileAction", QStringLiteral("1ファイルのゲームとして書き出し..."));
    publishZipAction = MakeAction(this, "publishZipAction", QStringLiteral("ZIPで書き出し..."));
    previewPlayerFileAction =
            MakeAction(this, "previewPlayerFileAction", tr("1ファイルのゲームをプレビュー"));
    keepLinkOrderAction = MakeAction(this, "keepLinkOrderAction", tr("1ファイルのゲームでリンクを並べ替えない"));
    keepLinkOrderAction->setCheckable(true);
    toolsMenu->addSeparator();
    toolsMenu->addActions({publishPlayerFileAction, publishZipAction, previewPlayerFileAction, keepLinkOrderAction});
    exportTweeAction = MakeAction(this, "exportTweeAction", tr("Twee 3 として書き出し..."));
    toolsMenu->addAction(exportTweeAction);

    // Menu shortcuts work while the menu bar is closed.
    addActions({newAction, openAction, saveAction, saveAsAction, exportAction, exitAction, undoAction, redoAction,
                cutAction, copyAction, pasteAction, findReplaceAction, storyCheckAction, storyMapAction});
}

void MainWindow::buildHelpMenu()
{
    // Added after the tools menu is complete, so that it stays the last menu.
    helpMenu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpAction = MakeAction(this, "helpAction", QStringLiteral("ヘルプ"), QKeySequence(Qt::Key_F1));
    aboutAction = MakeAction(this, "aboutAction", QStringLiteral("QOR Maker について"));
    aboutAction->setMenuRole(QAction::AboutRole);
    helpMenu->addActions({helpAction, aboutAction});
    addAction(helpAction);
    connect(helpAction, &QAction::triggered, this, &MainWindow::onHelp);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::onAbout);
}

void MainWindow::buildNavigationActions()
{
    // Keys no edit box uses: F5 for the preview button, Ctrl+PgUp/PgDown for
    // the neighbouring pages (the edit boxes take PgUp/PgDown alone).
    previewAction = MakeAction(this, "previewAction", QStringLiteral("プレビュー"), QKeySequence(Qt::Key_F5));
    previousPageAction = MakeAction(this, "previousPageAction", QStringLiteral("前のページ"),
                                    QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    nextPageAction = MakeAction(this, "nextPageAction", QStringLiteral("次のページ"),
                                QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addActions({previewAction, previousPageAction, nextPageAction});
    previewButton->setToolTip(QStringLiteral("プレビュー (F5)"));
    connect(previewAction, &QAction::triggered, this, &MainWindow::onPreview);
    connect(previousPageAction, &QAction::triggered, this, [this] { showPage(currentPage_ - 1); });
    connect(nextPageAction, &QAction::triggered, this, [this] { showPage(currentPage_ + 1); });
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
    messageEdit->setUndoRedoEnabled(false);
    auto* redirect = new BoxHistoryRedirect(undoAction, redoAction, this);
    messageEdit->installEventFilter(redirect);
    for (QLineEdit* edit : allLineEdits())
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
        historyView->setWindowTitle(QStringLiteral("操作の履歴"));
        historyView->setEmptyLabel(QStringLiteral("<読み込んだ時点>"));
        historyView->resize(320, 360);
    }
    historyView->show();
    historyView->raise();
    historyView->activateWindow();
}

void MainWindow::buildEditActions()
{
    // The standard edit actions of category "編集"; Ctrl+X/C/V belong to the
    // menu items, which show them, so no key is claimed twice.
    boxCutAction = MakeAction(this, "boxCutAction", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    boxCopyAction = MakeAction(this, "boxCopyAction", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    boxPasteAction = MakeAction(this, "boxPasteAction", QStringLiteral("貼り付け(&P)"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    boxCutAction->setToolTip(QStringLiteral("切り取り"));
    boxCopyAction->setToolTip(QStringLiteral("コピー"));
    boxPasteAction->setToolTip(QStringLiteral("貼り付け"));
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
    connect(messageEdit, &QPlainTextEdit::selectionChanged, this, refresh);
    for (QLineEdit* edit : allLineEdits()) {
        connect(edit, &QLineEdit::textChanged, this, refresh);
        connect(edit, &QLineEdit::selectionChanged, this, refresh);
    }
    updateEditActions(false);
}

QWidget* MainWindow::editTarget() const
{
    QWidget* focused = focusWidget();
    if (focused == messageEdit)
        return messageEdit;
    for (QLineEdit* edit : allLineEdits())
        if (focused == edit)
            return edit;
    return nullptr;
}

void MainWindow::updateEditActions(bool askClipboard)
{
    QWidget* target = editTarget();
    bool hasSelection = false;
    if (target == messageEdit)
        hasSelection = messageEdit->textCursor().hasSelection();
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
    if (target == messageEdit) {
        if (action == boxCutAction)
            messageEdit->cut();
        else if (action == boxCopyAction)
            messageEdit->copy();
        else
            messageEdit->paste();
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

std::array<QLineEdit*, 9> MainWindow::allLineEdits() const
{
    return {linkTextEdits[0], linkTextEdits[1], linkTextEdits[2], linkTextEdits[3], linkTextEdits[4],
            titleEdit,        timerSecondsEdit, widthEdit,        heightEdit};
}

void MainWindow::setFocusOrder()
{
    // The layout's tab order; the spinners take no focus.
    QWidget* order[] = {pageList,
                        messageEdit,
                        linkTextEdits[0],
                        linkTargetBoxes[0],
                        linkTextEdits[1],
                        linkTargetBoxes[1],
                        linkTextEdits[2],
                        linkTargetBoxes[2],
                        linkTextEdits[3],
                        linkTargetBoxes[3],
                        linkTextEdits[4],
                        linkTargetBoxes[4],
                        timerSecondsEdit,
                        timerTargetBox,
                        previewButton,
                        titleEdit,
                        widthEdit,
                        heightEdit,
                        linkStyleButtons[0],
                        fileBrowserPanel->folderBox,
                        fileBrowserPanel->fileList,
                        panelToggle};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (!widget)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void MainWindow::connectHandlers()
{
    connect(newAction, &QAction::triggered, this, &MainWindow::onNew);
    connect(openAction, &QAction::triggered, this, &MainWindow::onOpen);
    connect(saveAction, &QAction::triggered, this, &MainWindow::onSave);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::onSaveAs);
    connect(exportAction, &QAction::triggered, this, &MainWindow::onExport);
    connect(exitAction, &QAction::triggered, this, &MainWindow::close);
    connect(clearPageAction, &QAction::triggered, this, &MainWindow::onClearPage);
    connect(insertPageAction, &QAction::triggered, this, &MainWindow::onInsertPage);
    connect(deletePageAction, &QAction::triggered, this, &MainWindow::onDeletePage);
    connect(copyPageAction, &QAction::triggered, this, &MainWindow::onCopyPage);
    connect(pastePageAction, &QAction::triggered, this, &MainWindow::onPastePage);
    connect(storyCheckAction, &QAction::triggered, this, &MainWindow::onStoryCheck);
    connect(previewFromPageAction, &QAction::triggered, this, &MainWindow::onPreviewFromPage);
    connect(storyMapAction, &QAction::triggered, this, &MainWindow::onStoryMap);
    connect(findReplaceAction, &QAction::triggered, this, &MainWindow::onFindReplace);
    connect(publishPlayerFileAction, &QAction::triggered, this, &MainWindow::onPublishPlayerFile);
    connect(publishZipAction, &QAction::triggered, this, &MainWindow::onPublishZip);
    connect(previewPlayerFileAction, &QAction::triggered, this, &MainWindow::onPreviewPlayerFile);
    connect(importTwineAction, &QAction::triggered, this, &MainWindow::onImportTwine);
    connect(exportTweeAction, &QAction::triggered, this, &MainWindow::onExportTwee);
    connect(previewButton, &QPushButton::clicked, this, &MainWindow::onPreview);
    connect(panelToggle, &QPushButton::clicked, this, &MainWindow::onPanelToggle);

    // Only the author's choice switches pages: the window's own selections pass the guard.
    connect(pageList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!showingDocument_)
            onPageSelected();
    });
    connect(messageEdit, &QPlainTextEdit::textChanged, this, &MainWindow::onMessageEdited);
    for (int k = 0; k < LinkCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        connect(linkTextEdits[slot], &QLineEdit::textChanged, this, [this, k] { onLinkTextEdited(k); });
        // activated: the author's choice only; a selection by program runs nothing.
        connect(linkTargetBoxes[slot], &QComboBox::activated, this, [this, k] { onLinkTargetChosen(k); });
    }
    connect(timerSecondsEdit, &QLineEdit::textChanged, this, &MainWindow::onTimerSecondsEdited);
    connect(timerTargetBox, &QComboBox::activated, this, &MainWindow::onTimerTargetChosen);
    connect(titleEdit, &QLineEdit::textChanged, this, &MainWindow::onTitleEdited);
    connect(widthEdit, &QLineEdit::textChanged, this, &MainWindow::onSizeEdited);
    connect(heightEdit, &QLineEdit::textChanged, this, &MainWindow::onSizeEdited);
}

void MainWindow::onPanelToggle()
{
    // The caption alone decides, whatever the width is now.
    if (panelToggle->text() == QLatin1String(">>")) {
        panelToggle->setText(QStringLiteral("<<"));
        resize(WideWidth, height());
        keepOnScreen();
    } else {
        panelToggle->setText(QStringLiteral(">>"));
        resize(NarrowWidth, height());
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!placedOnScreen_) {
        placedOnScreen_ = true;
        keepOnScreen();
    }
    // Run from the event loop, once the window's map request has gone out.
    if (startPending_)
        QTimer::singleShot(0, this, [this] {
            if (startPending_)
                finishStart();
        });
}

void MainWindow::keepOnScreen()
{
    // The layout's position assumes a large screen at scale 1; on a smaller
    // or scaled screen the window moves in, its top left corner never off screen.
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect area = shown->availableGeometry();
    // Until the desktop has framed the window its frame is not known: allow
    // the usual title bar and border of a window decoration.
    const QRect inner = geometry();
    const QRect framed = frameGeometry();
    const QMargins frame = framed != inner ? QMargins(inner.left() - framed.left(), inner.top() - framed.top(),
                                                      framed.right() - inner.right(), framed.bottom() - inner.bottom())
                                           : QMargins(4, 32, 4, 4);
    const QRect outer = inner.marginsAdded(frame);
    int left = std::min(outer.left(), area.right() + 1 - outer.width());
    int top = std::min(outer.top(), area.bottom() + 1 - outer.height());
    left = std::max(left, area.left());
    top = std::max(top, area.top());
    if (left != outer.left() || top != outer.top())
        move(left, top);  // move() places the frame's top left corner
}

std::unique_ptr<QSettings> MainWindow::settings() const
{
    if (seams_.settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("qor-maker"), QStringLiteral("qor-maker"));
    return std::make_unique<QSettings>(seams_.settingsFile, QSettings::IniFormat);
}

void MainWindow::restoreSettings()
{
    keepLinkOrderAction->setChecked(settings()->value(QStringLiteral("keepLinkOrder"), false).toBool());
    connect(keepLinkOrderAction, &QAction::toggled, this, &MainWindow::onKeepLinkOrderToggled);
    const int style = settings()->value(QStringLiteral("linkStyle"), 0).toInt();
    if (style >= 0 && style < static_cast<int>(linkStyleButtons.size()))
        linkStyleButtons[static_cast<std::size_t>(style)]->setChecked(true);
    for (QRadioButton* button : linkStyleButtons)
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                onLinkStyleChosen();
        });
}

void MainWindow::onLinkStyleChosen()
{
    settings()->setValue(QStringLiteral("linkStyle"), static_cast<int>(linkStyle()));
}

LinkStyle MainWindow::linkStyle() const
{
    for (int i = 0; i < 3; ++i)
        if (linkStyleButtons[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<LinkStyle>(i);
    return LinkStyle::Vertical;
}

} // namespace qor
