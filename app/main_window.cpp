// The main window's layout, menus, standard edit actions and panel toggle.
#include "app/main_window.h"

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
#include <QPushButton>
#include <QRadioButton>

#include "app/app_icon.h"
#include "app/story_recovery.h"
#include "app/up_down.h"

namespace qor {

namespace {

constexpr int WindowLeft = 302;
constexpr int WindowTop = 178;
constexpr int NarrowWidth = 684;  // file-browser panel out of view
constexpr int WideWidth = 1020;   // panel in view
constexpr int WindowHeight = 590;

const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128);

// The layout's "ＭＳ Ｐゴシック" is a proportional Japanese gothic; IPAPGothic is its counterpart here.
QFont LayoutFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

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

QComboBox* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* list = Place(new QComboBox(parent), name, left, top, width, height);
    list->setMaxVisibleItems(8);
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

} // namespace

MainWindow::MainWindow(const WindowSeams& seams, QWidget* parent) : QMainWindow(parent), seams_(seams)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QOR Maker"));
    setWindowIcon(AppIcon());
    setFont(LayoutFont(12));
    buildControls();
    buildMenus();
    buildEditActions();
    createFileBrowserPanel();
    setFocusOrder();
    connectHandlers();
    move(WindowLeft, WindowTop);
    resize(NarrowWidth, WindowHeight);
    FormCreate();
    ListBox1->setFocus();
}

MainWindow::~MainWindow()
{
    // Its last write takes the story from the widgets, which must still be there.
    delete recovery_;
    recovery_ = nullptr;
    FormDestroy();
}

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    const QFont heading = LayoutFont(16, true);

    // Frames first, so the controls lie above them.
    Bevel4 = MakeBevel(client, "Bevel4", 6, 8, 329, 65);
    Bevel6 = MakeBevel(client, "Bevel6", 6, 80, 329, 41);
    Bevel3 = MakeBevel(client, "Bevel3", 6, 128, 329, 369);
    Bevel1 = MakeBevel(client, "Bevel1", 342, 8, 329, 253);
    Bevel2 = MakeBevel(client, "Bevel2", 342, 267, 329, 185);
    Bevel5 = MakeBevel(client, "Bevel5", 342, 459, 329, 37);
    Bevel7 = MakeBevel(client, "Bevel7", 678, 8, 329, 529);

    Label7 = MakeLabel(client, "Label7", QStringLiteral("タイトル"), 15, 19, heading, &Navy);
    Label9 = MakeLabel(client, "Label9", QStringLiteral("ウインドウ"), 15, 94, heading, &Navy);
    Label10 = MakeLabel(client, "Label10", QStringLiteral("横"), 119, 94, heading, &Navy);
    Label11 = MakeLabel(client, "Label11", QStringLiteral("縦"), 231, 94, heading, &Navy);
    Label2 = MakeLabel(client, "Label2", QStringLiteral("ページ"), 16, 137, heading, &Navy);
    Label1 = MakeLabel(client, "Label1", QStringLiteral("メッセージ"), 350, 16, heading, &Navy);
    Label3 = MakeLabel(client, "Label3", QStringLiteral("リンク"), 352, 282, heading, &Navy);
    Label8 = MakeLabel(client, "Label8", QStringLiteral("タイマー"), 349, 470, heading, &Navy);
    Label4 = MakeLabel(client, "Label4", QStringLiteral("QOR Maker"), 59, 502, LayoutFont(19, true), &Navy);
    Label6 = MakeLabel(client, "Label6", QStringLiteral("Quandrel"), 177, 506, LayoutFont(12), nullptr);
    Label5 = MakeLabel(client, "Label5", QStringLiteral("Linux 版 QOR Maker 開発チーム"), 105, 524,
                       LayoutFont(12), &Teal);

    Edit7 = MakeEdit(client, "Edit7", 14, 42, 315, 20);
    Edit9 = MakeEdit(client, "Edit9", 137, 92, 51, 20);
    UpDown2 = Place(new UpDown(Edit9, MinWindowSize, MaxWindowSize, DefaultWindowSize, client), "UpDown2", 188,
                    92, 15, 20);
    Edit10 = MakeEdit(client, "Edit10", 250, 92, 51, 20);
    UpDown3 = Place(new UpDown(Edit10, MinWindowSize, MaxWindowSize, DefaultWindowSize, client), "UpDown3",
                    301, 92, 15, 20);

    ListBox1 = Place(new QListWidget(client), "ListBox1", 14, 160, 313, 329);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);  // one entry height; long messages cost no measuring

    Memo1 = Place(new QPlainTextEdit(client), "Memo1", 350, 40, 313, 212);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);

    RadioGroup1 = Place(new QGroupBox(client), "RadioGroup1", 480, 273, 182, 33);
    const QString styles[3] = {QStringLiteral("縦"), QStringLiteral("横"), QStringLiteral("横( | )")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(styles[i], RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(4 + i * 58, 8, 58, 18);  // three columns
        RadioGroup1Items[static_cast<std::size_t>(i)] = item;
    }
    RadioGroup1Items[0]->setChecked(true);

    const int linkTops[LinkCount] = {314, 341, 368, 395, 422};
    const int listTops[LinkCount] = {314, 340, 368, 394, 422};
    QLineEdit** linkEdits[LinkCount] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    QComboBox** linkLists[LinkCount] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5};
    for (int k = 0; k < LinkCount; ++k) {
        const QByteArray editName = "Edit" + QByteArray::number(k + 1);
        const QByteArray listName = "ComboBox" + QByteArray::number(k + 1);
        *linkEdits[k] = MakeEdit(client, editName.constData(), 350, linkTops[k], 241, 20);
        *linkLists[k] = MakeList(client, listName.constData(), 598, listTops[k], 65, 20);
    }

    Edit8 = MakeEdit(client, "Edit8", 487, 467, 88, 20);
    UpDown1 = Place(new UpDown(Edit8, 0, MaxTimerSeconds, 0, client), "UpDown1", 575, 467, 15, 20);
    ComboBox6 = MakeList(client, "ComboBox6", 596, 467, 65, 20);

    Make = Place(new QPushButton(QStringLiteral("プレビュー"), client), "Make", 342, 504, 65, 33);
    Button1 = Place(new QPushButton(QStringLiteral(">>"), client), "Button1", 631, 504, 38, 33);
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    F1 = bar->addMenu(QStringLiteral("ファイル(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    New1 = MakeAction(this, "New1", QStringLiteral("新規作成(&N)"));
    Open1 = MakeAction(this, "Open1", QStringLiteral("開く(&O)"));
    Save2 = MakeAction(this, "Save2", QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Save1 = MakeAction(this, "Save1", QStringLiteral("名前を付けて保存"));
    HTML1 = MakeAction(this, "HTML1", QStringLiteral("HTML書き出し"));
    Exit1 = MakeAction(this, "Exit1", QStringLiteral("終了(&X)"));
    F1->addActions({New1, Open1, Save2, Save1, HTML1});
    F1->addSeparator()->setObjectName(QStringLiteral("N1"));
    F1->addAction(Exit1);

    Edit6 = bar->addMenu(QStringLiteral("編集(&E)"));
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Undo1 = MakeAction(this, "Undo1", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Cut1 = MakeAction(this, "Cut1", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = MakeAction(this, "Copy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = MakeAction(this, "Paste1", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    PageClr = MakeAction(this, "PageClr", QStringLiteral("ページ消去"));
    PageIns = MakeAction(this, "PageIns", QStringLiteral("ページ挿入"));
    PageDel = MakeAction(this, "PageDel", QStringLiteral("ページ削除"));
    PageCopy = MakeAction(this, "PageCopy", QStringLiteral("ページコピー"));
    PagePaste = MakeAction(this, "PagePaste", QStringLiteral("ページ貼り付け"));
    Edit6->addAction(Undo1);
    Edit6->addSeparator()->setObjectName(QStringLiteral("N2"));
    Edit6->addActions({Cut1, Copy1, Paste1});
    Edit6->addSeparator()->setObjectName(QStringLiteral("N3"));
    Edit6->addActions({PageClr, PageIns, PageDel});
    Edit6->addSeparator()->setObjectName(QStringLiteral("N4"));
    Edit6->addActions({PageCopy, PagePaste});
    for (QAction* command : {PageClr, PageIns, PageDel, PageCopy, PagePaste})
        command->setEnabled(false);  // until the first page choice

    ToolsMenu = bar->addMenu(QStringLiteral("ツール(&T)"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    StoryCheck = MakeAction(this, "StoryCheck", QStringLiteral("ストーリーの検査"));
    PreviewFromPage = MakeAction(this, "PreviewFromPage", QStringLiteral("このページからプレビュー"));
    StoryMap = MakeAction(this, "StoryMap", QStringLiteral("ストーリーマップ"));
    ToolsMenu->addActions({StoryCheck, PreviewFromPage, StoryMap});

    // Menu shortcuts work while the menu bar is closed.
    addActions({New1, Open1, Save2, Save1, HTML1, Exit1, Undo1, Cut1, Copy1, Paste1});
}

void MainWindow::buildEditActions()
{
    // The standard edit actions of category "編集". Only the undo action's own
    // Alt+BkSp is live as a key; Ctrl+X/C/V belong to the menu items, which
    // show them, so no key is claimed twice.
    EditUndo1 = MakeAction(this, "EditUndo1", QStringLiteral("元に戻す(&U)"),
                           QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EditCut1 = MakeAction(this, "EditCut1", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = MakeAction(this, "EditCopy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = MakeAction(this, "EditPaste1", QStringLiteral("貼り付け(&P)"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    EditCut1->setToolTip(QStringLiteral("切り取り"));
    EditCopy1->setToolTip(QStringLiteral("コピー"));
    EditPaste1->setToolTip(QStringLiteral("貼り付け"));
    addAction(EditUndo1);

    const std::pair<QAction*, QAction*> bound[] = {
        {Undo1, EditUndo1}, {Cut1, EditCut1}, {Copy1, EditCopy1}, {Paste1, EditPaste1}};
    for (const auto& [item, action] : bound) {
        connect(item, &QAction::triggered, this, [this, action = action] { runEditAction(action); });
        connect(action, &QAction::changed, item, [item = item, action = action] {
            item->setEnabled(action->isEnabled());
        });
    }
    connect(EditUndo1, &QAction::triggered, this, [this] { runEditAction(EditUndo1); });
    connect(Edit6, &QMenu::aboutToShow, this, [this] { updateEditActions(true); });

    // Kept current as the focus, the selection and the undo history move, so
    // that the keys find the actions in the state the menu would show.
    auto refresh = [this] { updateEditActions(false); };
    connect(qApp, &QApplication::focusChanged, this, refresh);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateEditActions(true); });
    connect(Memo1, &QPlainTextEdit::undoAvailable, this, refresh);
    connect(Memo1, &QPlainTextEdit::selectionChanged, this, refresh);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit8, Edit9, Edit10}) {
        connect(edit, &QLineEdit::textChanged, this, refresh);
        connect(edit, &QLineEdit::selectionChanged, this, refresh);
    }
    updateEditActions(false);
}

QWidget* MainWindow::editTarget() const
{
    QWidget* focused = focusWidget();
    if (focused == Memo1)
        return Memo1;
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit8, Edit9, Edit10})
        if (focused == edit)
            return edit;
    return nullptr;
}

void MainWindow::updateEditActions(bool askClipboard)
{
    QWidget* target = editTarget();
    bool canUndo = false;
    bool hasSelection = false;
    if (target == Memo1) {
        canUndo = Memo1->document()->isUndoAvailable();
        hasSelection = Memo1->textCursor().hasSelection();
    } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        canUndo = edit->isUndoAvailable();
        hasSelection = edit->hasSelectedText();
    }
    // Asking the clipboard may wait for another program: only when the menu
    // opens, a command runs or the clipboard says it changed.
    if (askClipboard) {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        clipboardHasText_ = mime && mime->hasText();
    }
    EditUndo1->setEnabled(canUndo);
    EditCut1->setEnabled(hasSelection);
    EditCopy1->setEnabled(hasSelection);
    EditPaste1->setEnabled(target && clipboardHasText_);
}

void MainWindow::runEditAction(QAction* action)
{
    updateEditActions(true);
    if (!action->isEnabled())
        return;
    QWidget* target = editTarget();
    if (target == Memo1) {
        if (action == EditUndo1)
            Memo1->undo();
        else if (action == EditCut1)
            Memo1->cut();
        else if (action == EditCopy1)
            Memo1->copy();
        else
            Memo1->paste();
    } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        if (action == EditUndo1)
            edit->undo();
        else if (action == EditCut1)
            edit->cut();
        else if (action == EditCopy1)
            edit->copy();
        else
            edit->paste();
    }
    updateEditActions(false);
}

void MainWindow::setFocusOrder()
{
    // The layout's tab order; the spinners take no focus.
    QWidget* order[] = {ListBox1, Memo1, Edit1, ComboBox1, Edit2, ComboBox2, Edit3, ComboBox3, Edit4,
                        ComboBox4, Edit5, ComboBox5, Edit8, ComboBox6, Make, Edit7, Edit9, Edit10,
                        RadioGroup1Items[0], ShellComboBox1, ShellListView1, Button1};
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
    connect(New1, &QAction::triggered, this, &MainWindow::New1Click);
    connect(Open1, &QAction::triggered, this, &MainWindow::Open1Click);
    connect(Save2, &QAction::triggered, this, &MainWindow::Save2Click);
    connect(Save1, &QAction::triggered, this, &MainWindow::Save1Click);
    connect(HTML1, &QAction::triggered, this, &MainWindow::HTML1Click);
    connect(Exit1, &QAction::triggered, this, &MainWindow::Exit1Click);
    connect(PageClr, &QAction::triggered, this, &MainWindow::PageClrClick);
    connect(PageIns, &QAction::triggered, this, &MainWindow::PageInsClick);
    connect(PageDel, &QAction::triggered, this, &MainWindow::PageDelClick);
    connect(PageCopy, &QAction::triggered, this, &MainWindow::PageCopyClick);
    connect(PagePaste, &QAction::triggered, this, &MainWindow::PagePasteClick);
    connect(StoryCheck, &QAction::triggered, this, &MainWindow::StoryCheckClick);
    connect(PreviewFromPage, &QAction::triggered, this, &MainWindow::PreviewFromPageClick);
    connect(StoryMap, &QAction::triggered, this, &MainWindow::StoryMapClick);
    connect(Make, &QPushButton::clicked, this, &MainWindow::MakeClick);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::Button1Click);

    // Only the author's choice switches pages: the list's own changes pass the guard.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!listChangeByProgram_)
            ListBox1Click();
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this, &MainWindow::Memo1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &MainWindow::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &MainWindow::Edit2Change);
    connect(Edit3, &QLineEdit::textChanged, this, &MainWindow::Edit3Change);
    connect(Edit4, &QLineEdit::textChanged, this, &MainWindow::Edit4Change);
    connect(Edit5, &QLineEdit::textChanged, this, &MainWindow::Edit5Change);
    connect(Edit8, &QLineEdit::textChanged, this, &MainWindow::Edit8Change);
    connect(Edit7, &QLineEdit::textChanged, this, &MainWindow::Edit7Change);
    connect(Edit9, &QLineEdit::textChanged, this, &MainWindow::Edit7Change);
    connect(Edit10, &QLineEdit::textChanged, this, &MainWindow::Edit7Change);
    // activated: the author's choice only; a selection by program runs nothing.
    connect(ComboBox1, &QComboBox::activated, this, &MainWindow::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &MainWindow::ComboBox2Change);
    connect(ComboBox3, &QComboBox::activated, this, &MainWindow::ComboBox3Change);
    connect(ComboBox4, &QComboBox::activated, this, &MainWindow::ComboBox4Change);
    connect(ComboBox5, &QComboBox::activated, this, &MainWindow::ComboBox5Change);
    connect(ComboBox6, &QComboBox::activated, this, &MainWindow::ComboBox6Change);
}

void MainWindow::Button1Click()
{
    // The caption alone decides, whatever the width is now.
    if (Button1->text() == QLatin1String(">>")) {
        Button1->setText(QStringLiteral("<<"));
        resize(WideWidth, height());
    } else {
        Button1->setText(QStringLiteral(">>"));
        resize(NarrowWidth, height());
    }
}

LinkStyle MainWindow::linkStyle() const
{
    for (int i = 0; i < 3; ++i)
        if (RadioGroup1Items[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<LinkStyle>(i);
    return LinkStyle::Vertical;
}

} // namespace qor
