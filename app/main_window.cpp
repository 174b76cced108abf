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
#include <QDir>

#include "app/box_history_redirect.h"
#include "app/message_box_layout.h"
#include "app/message_edit.h"
#include "app/page_targets.h"
#include "app/recent_files.h"
#include "app/story_recovery.h"
#include "app/up_down.h"
#include "editor/file_browser_panel.h"
#include "story/stored_form.h"

namespace qor {

namespace {

constexpr int WindowLeft = 302;
constexpr int WindowTop = 178;
constexpr int WindowWidth = 684;  // file panel out of view
constexpr int WindowHeight = 590;

// The client area's margins and the gap between the columns (and the panel).
const QMargins ClientMargins(6, 8, 13, 13);
constexpr int ColumnGap = 7;
constexpr int ColumnWidth = 329;
constexpr int TargetBoxWidth = 65;
constexpr int MaximumTargetBoxWidth = 200;
constexpr int MinimumPanelWidth = 160;
constexpr int MaximumPanelWidth = 1600;

const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor* colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    return label;
}

QFrame* MakeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// A one-line box 20 pixels high; with a width, of that width only.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int fixedWidth = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedHeight(20);
    if (fixedWidth > 0)
        edit->setFixedWidth(fixedWidth);
    edit->setMaxLength(std::numeric_limits<int>::max());  // edit boxes have no length limit
    return edit;
}

UpDown* MakeSpinner(QLineEdit* buddy, int minimum, int maximum, int position, const char* name)
{
    auto* spinner = new UpDown(buddy, minimum, maximum, position, buddy->parentWidget());
    spinner->setObjectName(QLatin1String(name));
    spinner->setFixedSize(15, 20);
    return spinner;
}

// Sets a layout's margins so that its contents start at `fromEdges` from the
// owner's outer edges, whatever frame the style draws inside them.
void SetMarginsFromEdges(QBoxLayout* layout, const QWidget* owner, const QMargins& fromEdges)
{
    const QRect outer = owner->rect();
    const QRect inner = owner->contentsRect();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QMargins margins = fromEdges - frame;
    layout->setContentsMargins(std::max(margins.left(), 0), std::max(margins.top(), 0),
                               std::max(margins.right(), 0), std::max(margins.bottom(), 0));
    layout->setSpacing(0);
}

// Widths a row or column builder lays out: a fixed size as it is, anything
// else as it asks.
int LaidWidth(const QWidget* widget)
{
    return widget->minimumWidth() == widget->maximumWidth() ? widget->maximumWidth() : widget->sizeHint().width();
}

int LaidHeight(const QWidget* widget)
{
    return widget->minimumHeight() == widget->maximumHeight() ? widget->maximumHeight()
                                                              : widget->sizeHint().height();
}

// A fixed row of a frame: each widget at its offset from the row's start, the
// rest of the row empty. The offsets are those of the window's original look.
class Row {
public:
    explicit Row(QBoxLayout* layout) : layout_(layout) {}
    Row& at(int offset, QWidget* widget, int lowered = 0)
    {
        layout_->addSpacing(offset - end_);
        if (lowered > 0) {
            auto* column = new QVBoxLayout;
            column->setSpacing(0);
            column->addSpacing(lowered);
            column->addWidget(widget, 0, Qt::AlignLeft);
            column->addStretch();
            layout_->addLayout(column);
        } else {
            layout_->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        end_ = offset + LaidWidth(widget);
        return *this;
    }
    // The rest of the row takes what the row grows by.
    void stretch() { layout_->addStretch(1); }

private:
    QBoxLayout* layout_;
    int end_ = 0;
};

// A frame's heading above its control, which starts `controlTop` below the
// heading's top whatever the heading's height.
void AddHeadingAbove(QVBoxLayout* column, QLabel* heading, int headingIndent, QWidget* control, int controlTop)
{
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    Row(headingRow).at(headingIndent, heading).stretch();
    column->addLayout(headingRow);
    column->addSpacing(controlTop - LaidHeight(heading));
    column->addWidget(control, 1);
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

QComboBox* MakeList(QWidget* parent, const char* name, QStyle* listStyle)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setFixedHeight(20);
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
    buildRecentFiles();
    buildHelpMenu();
    buildNavigationActions();
    createFileBrowserPanel();
    setFocusOrder();
    connectHandlers();
    connectDocument();
    move(WindowLeft, WindowTop);
    resize(WindowWidth, WindowHeight);
    restoreWindowPlace();
    setAcceptDrops(true);
    installDropHandling();
    auto* targets = new PageTargetLists(*document_, this);
    for (QComboBox* box : linkTargetBoxes)
        box->setModel(targets->linkTargets());
    timerTargetBox->setModel(targets->timerTargets());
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

    // The editor on the left, the file panel on the right of a splitter the
    // author can drag; the panel is out of view until the toggle opens it.
    auto* clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(ClientMargins);
    panelSplitter = new QSplitter(Qt::Horizontal, client);
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    panelSplitter->setHandleWidth(ColumnGap);
    panelSplitter->setChildrenCollapsible(false);
    clientLayout->addWidget(panelSplitter);
    auto* editorPane = new QWidget(panelSplitter);
    editorPane->setObjectName(QStringLiteral("editorPane"));
    panelFrame = MakeFrame(panelSplitter, "panelFrame");
    panelFrame->setMinimumWidth(MinimumPanelWidth);
    panelSplitter->addWidget(editorPane);
    panelSplitter->addWidget(panelFrame);
    panelSplitter->setStretchFactor(0, 1);
    panelSplitter->setStretchFactor(1, 0);
    panelFrame->hide();

    auto* columns = new QHBoxLayout(editorPane);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(ColumnGap);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    columns->addLayout(left);
    columns->addLayout(middle, 1);

    // Left column: title, game-window size, the page list and the program's name.
    QFrame* titleFrame = MakeFrame(editorPane, "titleFrame");
    titleFrame->setFixedSize(ColumnWidth, 65);
    auto* titleColumn = new QVBoxLayout(titleFrame);
    SetMarginsFromEdges(titleColumn, titleFrame, {8, 11, 6, 11});
    titleEdit = MakeEdit(titleFrame, "titleEdit");
    AddHeadingAbove(titleColumn, MakeLabel(titleFrame, "titleLabel", tr("タイトル"), heading, &Navy), 1, titleEdit,
                    23);
    left->addWidget(titleFrame);
    left->addSpacing(7);

    QFrame* sizeFrame = MakeFrame(editorPane, "sizeFrame");
    sizeFrame->setFixedSize(ColumnWidth, 41);
    auto* sizeRow = new QHBoxLayout(sizeFrame);
    SetMarginsFromEdges(sizeRow, sizeFrame, {9, 12, 0, 9});
    widthEdit = MakeEdit(sizeFrame, "widthEdit", 51);
    widthSpinner = MakeSpinner(widthEdit, MinWindowSize, MaxWindowSize, DefaultWindowSize, "widthSpinner");
    heightEdit = MakeEdit(sizeFrame, "heightEdit", 51);
    heightSpinner = MakeSpinner(heightEdit, MinWindowSize, MaxWindowSize, DefaultWindowSize, "heightSpinner");
    Row(sizeRow)
            .at(0, MakeLabel(sizeFrame, "windowSizeLabel", tr("ウインドウ"), heading, &Navy), 2)
            .at(104, MakeLabel(sizeFrame, "widthLabel", tr("横"), heading, &Navy), 2)
            .at(122, widthEdit)
            .at(173, widthSpinner)
            .at(216, MakeLabel(sizeFrame, "heightLabel", tr("縦"), heading, &Navy), 2)
            .at(235, heightEdit)
            .at(286, heightSpinner)
            .stretch();
    left->addWidget(sizeFrame);
    left->addSpacing(7);

    QFrame* pagesFrame = MakeFrame(editorPane, "pagesFrame");
    pagesFrame->setFixedWidth(ColumnWidth);
    auto* pagesColumn = new QVBoxLayout(pagesFrame);
    SetMarginsFromEdges(pagesColumn, pagesFrame, {8, 9, 8, 8});
    pageList = new QListWidget(pagesFrame);
    pageList->setObjectName(QStringLiteral("pageList"));
    pageList->setMinimumSize(313, 329);
    pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    pageList->setUniformItemSizes(true);  // one entry height; long messages cost no measuring
    AddHeadingAbove(pagesColumn, MakeLabel(pagesFrame, "pagesLabel", tr("ページ"), heading, &Navy), 2, pageList,
                    23);
    left->addWidget(pagesFrame, 1);

    QLabel* productLabel = MakeLabel(editorPane, "productLabel", QStringLiteral("QOR Maker"), LayoutFont(19, true), &Navy);
    QLabel* makerLabel = MakeLabel(editorPane, "makerLabel", QStringLiteral("Quandrel"), LayoutFont(12), nullptr);
    QLabel* teamLabel =
            MakeLabel(editorPane, "teamLabel", tr("Linux 版 QOR Maker 開発チーム"), LayoutFont(12), &Teal);
    left->addSpacing(5);
    auto* nameRow = new QHBoxLayout;
    Row(nameRow).at(53, productLabel).at(171, makerLabel, 4).stretch();
    left->addLayout(nameRow);
    left->addSpacing(22 - std::max(LaidHeight(productLabel), 4 + LaidHeight(makerLabel)));
    auto* teamRow = new QHBoxLayout;
    Row(teamRow).at(99, teamLabel).stretch();
    left->addLayout(teamRow);

    // Middle column: the message takes what the window grows by, the link
    // text boxes take the width, the rest keeps its size.
    QFrame* messageFrame = MakeFrame(editorPane, "messageFrame");
    auto* messageColumn = new QVBoxLayout(messageFrame);
    SetMarginsFromEdges(messageColumn, messageFrame, {8, 8, 8, 9});
    messageEdit = new MessageEdit(messageFrame);
    messageEdit->setObjectName(QStringLiteral("messageEdit"));
    messageEdit->setMinimumSize(313, 212);
    UseMessageBoxLayout(messageEdit);
    messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    messageEdit->setTabChangesFocus(true);
    AddHeadingAbove(messageColumn, MakeLabel(messageFrame, "messageLabel", tr("メッセージ"), heading, &Navy), 0,
                    messageEdit, 24);
    middle->addWidget(messageFrame, 1);
    middle->addSpacing(6);

    QFrame* linksFrame = MakeFrame(editorPane, "linksFrame");
    linksFrame->setFixedHeight(185);
    auto* linksColumn = new QVBoxLayout(linksFrame);
    SetMarginsFromEdges(linksColumn, linksFrame, {8, 6, 8, 10});
    linkStyleGroup = new QGroupBox(linksFrame);
    linkStyleGroup->setObjectName(QStringLiteral("linkStyleGroup"));
    linkStyleGroup->setFixedSize(182, 33);
    auto* styleRow = new QHBoxLayout(linkStyleGroup);
    SetMarginsFromEdges(styleRow, linkStyleGroup, {4, 8, 4, 7});
    const QString styles[3] = {tr("縦"), tr("横"), tr("横( | )")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(styles[i], linkStyleGroup);
        item->setObjectName(QStringLiteral("linkStyleButton%1").arg(i + 1));
        item->setFixedSize(58, 18);  // three columns
        styleRow->addWidget(item);
        linkStyleButtons[static_cast<std::size_t>(i)] = item;
    }
    styleRow->addStretch();
    linkStyleButtons[0]->setChecked(true);
    auto* linksHeader = new QHBoxLayout;
    Row(linksHeader).at(2, MakeLabel(linksFrame, "linksLabel", tr("リンク"), heading, &Navy), 9).stretch();
    linksHeader->addWidget(linkStyleGroup);
    linksColumn->addLayout(linksHeader);
    linksColumn->addSpacing(8);
    auto* linkRows = new QGridLayout;
    linkRows->setSpacing(7);
    for (int k = 0; k < LinkCount; ++k) {
        const QByteArray editName = "linkTextEdit" + QByteArray::number(k + 1);
        const QByteArray listName = "linkTargetBox" + QByteArray::number(k + 1);
        QLineEdit* edit = MakeEdit(linksFrame, editName.constData());
        edit->setMinimumWidth(241);
        QComboBox* list = MakeList(linksFrame, listName.constData(), listStyle);
        list->setMinimumWidth(TargetBoxWidth);
        list->setMaximumWidth(MaximumTargetBoxWidth);
        linkRows->addWidget(edit, k, 0);
        linkRows->addWidget(list, k, 1);
        linkTextEdits[static_cast<std::size_t>(k)] = edit;
        linkTargetBoxes[static_cast<std::size_t>(k)] = list;
    }
    // The text boxes take most of the width; the target boxes some, for the message starts they show.
    linkRows->setColumnStretch(0, 5);
    linkRows->setColumnStretch(1, 1);
    linksColumn->addLayout(linkRows);
    linksColumn->addStretch();
    for (QLineEdit* edit : linkTextEdits)
        edit->setValidator(new OneLineValidator(edit));
    titleEdit->setValidator(new OneLineValidator(titleEdit));
    middle->addWidget(linksFrame);
    middle->addSpacing(7);

    QFrame* timerFrame = MakeFrame(editorPane, "timerFrame");
    timerFrame->setFixedHeight(37);
    auto* timerRow = new QHBoxLayout(timerFrame);
    SetMarginsFromEdges(timerRow, timerFrame, {7, 8, 10, 9});
    Row(timerRow).at(0, MakeLabel(timerFrame, "timerLabel", tr("タイマー"), heading, &Navy), 3).stretch();
    timerSecondsEdit = MakeEdit(timerFrame, "timerSecondsEdit", 88);
    timerSecondsSpinner = MakeSpinner(timerSecondsEdit, 0, MaxTimerSeconds, 0, "timerSecondsSpinner");
    timerTargetBox = MakeList(timerFrame, "timerTargetBox", listStyle);
    timerTargetBox->setFixedWidth(TargetBoxWidth);
    timerRow->addWidget(timerSecondsEdit);
    timerRow->addWidget(timerSecondsSpinner);
    timerRow->addSpacing(6);
    timerRow->addWidget(timerTargetBox);
    middle->addWidget(timerFrame);
    middle->addSpacing(8);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    previewButton = new QPushButton(tr("プレビュー"), editorPane);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setFixedSize(65, 33);
    panelToggle = new QPushButton(QStringLiteral(">>"), editorPane);
    panelToggle->setObjectName(QStringLiteral("panelToggle"));
    panelToggle->setFixedSize(38, 33);
    buttonRow->addWidget(previewButton);
    buttonRow->addStretch();
    buttonRow->addWidget(panelToggle);
    buttonRow->addSpacing(2);
    middle->addLayout(buttonRow);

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
    // Ctrl+N, Ctrl+O, Ctrl+Shift+S and Ctrl+Q: the keys every desktop program answers.
    newAction = MakeAction(this, "newAction", QStringLiteral("新規作成(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction = MakeAction(this, "openAction", QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = MakeAction(this, "saveAction", QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = MakeAction(this, "saveAsAction", QStringLiteral("名前を付けて保存"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    exportAction = MakeAction(this, "exportAction", QStringLiteral("HTML書き出し"));
    exitAction = MakeAction(this, "exitAction", QStringLiteral("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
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

void MainWindow::buildRecentFiles()
{
    recentFiles_ = new RecentFiles([this] { return settings(); }, this);
    toolsMenu->addSeparator();
    toolsMenu->addMenu(recentFiles_->menu());
    connect(recentFiles_, &RecentFiles::openRequested, this, &MainWindow::onOpenRecent);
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
    setPanelShown(panelFrame->isHidden(), true);
}

void MainWindow::setPanelShown(bool shown, bool resizeWindow)
{
    if (shown == !panelFrame->isHidden())
        return;
    // A framed window grows or shrinks by the panel; a maximised one gives
    // the panel's room to the editor and takes it back.
    const bool framed = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    panelToggle->setText(shown ? QStringLiteral("<<") : QStringLiteral(">>"));
    if (shown) {
        panelFrame->show();
        if (framed && resizeWindow)
            resize(width() + panelWidth_ + panelSplitter->handleWidth(), height());
        placePanelPending_ = true;
        placePanel();
        return;
    }
    if (panelFrame->isVisible())
        panelWidth_ = panelFrame->width();  // as the author left it
    panelFrame->hide();
    // The window's smallest size drops by the panel's before the window may shrink.
    panelSplitter->updateGeometry();
    layout()->activate();
    if (framed && resizeWindow)
        resize(width() - panelWidth_ - panelSplitter->handleWidth(), height());
}

void MainWindow::placePanel()
{
    // Once the splitter has the window's new width, the panel gets its own.
    const int editorWidth = panelSplitter->width() - panelSplitter->handleWidth() - panelWidth_;
    if (!placePanelPending_ || panelFrame->isHidden() || !isVisible() || editorWidth < 0)
        return;
    placePanelPending_ = false;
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
    if (startPending_)
        QTimer::singleShot(0, this, [this] {
            if (startPending_)
                finishStart();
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
    // Until the desktop has framed the window its frame is not known: allow
    // the usual title bar and border of a window decoration.
    const QRect inner = geometry();
    const QRect framed = frameGeometry();
    const QMargins frame = framed != inner ? QMargins(inner.left() - framed.left(), inner.top() - framed.top(),
                                                      framed.right() - inner.right(), framed.bottom() - inner.bottom())
                                           : QMargins(4, 32, 4, 4);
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

void MainWindow::restoreWindowPlace()
{
    // The place, size and maximised state as the author left them; Qt moves
    // a window that would lie off the available screen back onto it.
    const std::unique_ptr<QSettings> stored = settings();
    const QByteArray geometry = stored->value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    panelWidth_ = std::clamp(stored->value(QStringLiteral("window/panelWidth"), panelWidth_).toInt(),
                             MinimumPanelWidth, MaximumPanelWidth);
    // The stored size already holds the panel.
    if (stored->value(QStringLiteral("window/panelShown"), false).toBool())
        setPanelShown(true, false);
}

void MainWindow::storeWindowPlace()
{
    const std::unique_ptr<QSettings> stored = settings();
    stored->setValue(QStringLiteral("window/geometry"), saveGeometry());
    const bool panelShown = !panelFrame->isHidden();
    stored->setValue(QStringLiteral("window/panelShown"), panelShown);
    stored->setValue(QStringLiteral("window/panelWidth"),
                     panelShown && panelFrame->isVisible() ? panelFrame->width() : panelWidth_);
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
