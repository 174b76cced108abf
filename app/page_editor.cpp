/*
 * Builds and drives the page editor. The left column holds the title, the window size and the page
 * list; the middle column holds the message box, the link rows, the timer and a button row. Fields
 * are filled from the StoryDocument under signal blockers, so only the author's edits reach the
 * on...Edited slots. Those slots pass each edit to the document inside applyOwnEdit, and the
 * document's fieldChanged and rowsChanged signals then reload the fields, skipping the edit just
 * made. currentPage_ names the page the fields show, and every page edit goes to it. FieldBinding
 * turns shown text into stored bytes.
 */
#include "app/page_editor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QValidator>
#include <QtMath>

#include "app/frame_layout.h"
#include "app/message_box_layout.h"
#include "app/message_edit.h"
#include "app/named_combo_accessible.h"
#include "app/page_targets.h"
#include "app/window_scale.h"
#include "app/window_style.h"
#include "app/number_stepper.h"
#include "editor/story_document.h"
#include "encoding/shown_text.h"
#include "encoding/sjis_text.h"
#include "search/story_search.h"
#include "story/stored_form.h"

namespace qor {

namespace {

constexpr int ColumnGap = 7;
constexpr int ColumnWidth = 329;
constexpr int TargetBoxWidth = 65;
constexpr int MaximumTargetBoxWidth = 200;

const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128);

// A one-line box 20 pixels high; with a width, of that width only.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int fixedWidth = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedHeight(Scaled(20));
    if (fixedWidth > 0)
        edit->setFixedWidth(Scaled(fixedWidth));
    edit->setMaxLength(std::numeric_limits<int>::max());  // edit boxes have no length limit
    return edit;
}

NumberStepper* MakeSpinner(QLineEdit* buddy, int minimum, int maximum, int position, const char* name)
{
    // The spinner is made under the box's parent, so it sits in the same frame beside its box.
    auto* spinner = new NumberStepper(buddy, minimum, maximum, position, buddy->parentWidget());
    spinner->setObjectName(QLatin1String(name));
    spinner->setFixedSize(Scaled(15), Scaled(20));
    return spinner;
}


// A page target drop-down that costs little until it opens: its size comes
// from its font, as a box sized for two characters, not from measuring its
// 99 entries, and its list (a view with scroll bars, which Qt makes as soon as
// a size policy is set) is made when it first opens, as wide as `popupWidth`.
class TargetBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

    void setPopupWidth(int width) { popupWidth_ = width; }

    QSize sizeHint() const override
    {
        // As Qt sizes a box that shows at least two characters and room for an icon.
        const QFontMetrics metrics = fontMetrics();
        // Measuring two 'X' characters instead of the entries keeps the size independent of the
        // model, so a model of many entries costs no text measuring.
        const QSize contents(2 * metrics.horizontalAdvance(QLatin1Char('X')) + iconSize().width() + 4,
                             std::max(qCeil(QFontMetricsF(font()).height()), 14) + 2);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    }
    // The same as sizeHint, so a layout cannot squeeze the box below two characters.
    QSize minimumSizeHint() const override { return sizeHint(); }

    void showPopup() override
    {
        // view() is first reached here rather than at construction, so the list view is made only
        // when the box first opens.
        view()->setMinimumWidth(popupWidth_);
        QComboBox::showPopup();
    }

private:
    int popupWidth_ = 0;
};

TargetBox* MakeList(QWidget* parent, const char* name)
{
    auto* list = new TargetBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setFixedHeight(Scaled(20));
    list->setMaxVisibleItems(8);
    return list;
}

// One-line fields take no line break: a pasted one becomes a blank, as the story keeps it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Only input that holds a CR or LF is rewritten, and OneLineField decides what replaces
        // the breaks. Every input is accepted, so nothing typed or pasted is refused.
        if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n')))
            input = QString::fromStdU16String(OneLineField(input.toStdU16String()));
        return Acceptable;
    }
};

// The target list item of a stored target; -1 (no selection) when there is none.
int ItemOfTarget(const QComboBox* list, std::int32_t target)
{
    // Targets are 1-based page numbers and items are 0-based: target 3 selects item 2. A target of
    // 0, a negative one or one past the list's end selects nothing.
    return target >= 1 && target <= list->count() ? target - 1 : -1;
}

// Timer seconds pass through the spinner as a signed 16-bit number.
std::int32_t FromSpinner(int position)
{
    // Keeps the low 16 bits, read as signed: position 65535 gives -1, and 40000 gives -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(position));
}

int ToSpinner(std::int32_t seconds)
{
    // The same narrowing in the other direction: a stored 70000 shows as 4464, and a stored 65535
    // as -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(seconds));
}

// The page list shows the start of each entry: a few hundred characters fill
// any width, and laying out a whole long message on every keystroke would
// make typing in it slow.
constexpr qsizetype EntryShownLength = 400;

QString ShownEntry(QString entry)
{
    if (entry.size() > EntryShownLength) {
        qsizetype length = EntryShownLength;
        // A cut between a surrogate pair would leave half a character, so when character 399 is a
        // high surrogate only 399 characters are kept.
        if (entry.at(length - 1).isHighSurrogate())
            --length;
        entry.truncate(length);
    }
    return entry;
}

} // namespace

// The layout's "ＭＳ Ｐゴシック" is a proportional Japanese gothic; IPAPGothic is its counterpart here.
QFont LayoutFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(Scaled(pixelSize));
    font.setBold(bold);
    return font;
}

PageEditor::PageEditor(StoryDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("pageEditor"));
    UseWindowStyle();
    InstallNamedComboAccessible();
    // The order matters: the fields exist before models and popup widths are set on them, and
    // signals are connected only after all of it.
    buildFields();
    setFocusProxy(pageList);  // the window starts with the page list focused
    // All link target boxes share one model and the timer box uses another; both come from this
    // PageTargetLists, which is a Qt child of the editor.
    auto* targets = new PageTargetLists(document_, this);
    for (QComboBox* box : linkTargetBoxes)
        box->setModel(targets->linkTargets());
    timerTargetBox->setModel(targets->timerTargets());
    // An opened list is wide enough for its entries' message starts; the
    // closed box shows what fits in it.
    const QString widestEntry = QStringLiteral("100 ") + QString(10, QChar(0x3042)) + QChar(0x2026);
    const int entryWidth =
            fontMetrics().horizontalAdvance(widestEntry) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 30;
    for (QComboBox* box : linkTargetBoxes)
        static_cast<TargetBox*>(box)->setPopupWidth(entryWidth);
    static_cast<TargetBox*>(timerTargetBox)->setPopupWidth(entryWidth);
    // Connected last, so the text the spinners put into their boxes while the fields are built
    // reaches no edit slot.
    connectFields();
    connectDocument();
}

void PageEditor::buildFields()
{
    const QFont heading = LayoutFont(16, true);

    // Only the middle column gets stretch, so any added window width goes to it.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(Scaled(ColumnGap));
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    columns->addLayout(left);
    columns->addLayout(middle, 1);

    // Left column: title, game-window size, the page list and the program's name.
    QFrame* titleFrame = MakeFrame(this, "titleFrame");
    titleFrame->setFixedSize(Scaled(ColumnWidth), Scaled(65));
    auto* titleColumn = new QVBoxLayout(titleFrame);
    SetMarginsFromEdges(titleColumn, titleFrame, {8, 11, 6, 11});
    titleEdit = MakeEdit(titleFrame, "titleEdit");
    AddHeadingAbove(titleColumn, MakeLabel(titleFrame, "titleLabel", tr("タイトル"), heading, &Navy), 1, titleEdit,
                    23);
    left->addWidget(titleFrame);
    left->addSpacing(Scaled(7));

    QFrame* sizeFrame = MakeFrame(this, "sizeFrame");
    sizeFrame->setFixedSize(Scaled(ColumnWidth), Scaled(41));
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
    left->addSpacing(Scaled(7));

    QFrame* pagesFrame = MakeFrame(this, "pagesFrame");
    pagesFrame->setFixedWidth(Scaled(ColumnWidth));
    auto* pagesColumn = new QVBoxLayout(pagesFrame);
    SetMarginsFromEdges(pagesColumn, pagesFrame, {8, 9, 8, 8});
    pageList = new QListWidget(pagesFrame);
    pageList->setObjectName(QStringLiteral("pageList"));
    pageList->setMinimumSize(Scaled(313), Scaled(329));
    pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    pageList->setUniformItemSizes(true);  // one entry height; long messages cost no measuring
    AddHeadingAbove(pagesColumn, MakeLabel(pagesFrame, "pagesLabel", tr("ページ"), heading, &Navy), 2, pageList,
                    23);
    left->addWidget(pagesFrame, 1);

    QLabel* productLabel = MakeLabel(this, "productLabel", QStringLiteral("QOR Maker"), LayoutFont(19, true), &Navy);
    QLabel* makerLabel = MakeLabel(this, "makerLabel", QStringLiteral("Quandrel"), LayoutFont(12), nullptr);
    QLabel* teamLabel =
            MakeLabel(this, "teamLabel", tr("Linux 版 QOR Maker 開発チーム"), LayoutFont(12), &Teal);
    left->addSpacing(Scaled(5));
    auto* nameRow = new QHBoxLayout;
    Row(nameRow).at(53, productLabel).at(171, makerLabel, 4).stretch();
    left->addLayout(nameRow);
    // The spacing is 22 scaled pixels less the name row's height, taken as the taller of the
    // product label and the maker label plus 4. The team row thus keeps one distance below the
    // name row whatever height the fonts give the labels.
    left->addSpacing(Scaled(22) - std::max(LaidHeight(productLabel), Scaled(4) + LaidHeight(makerLabel)));
    auto* teamRow = new QHBoxLayout;
    Row(teamRow).at(99, teamLabel).stretch();
    left->addLayout(teamRow);

    // Middle column: the message takes what the window grows by, the link
    // text boxes take the width, the rest keeps its size.
    QFrame* messageFrame = MakeFrame(this, "messageFrame");
    auto* messageColumn = new QVBoxLayout(messageFrame);
    SetMarginsFromEdges(messageColumn, messageFrame, {8, 8, 8, 9});
    messageEdit = new MessageEdit(messageFrame);
    messageEdit->setObjectName(QStringLiteral("messageEdit"));
    messageEdit->setMinimumSize(Scaled(313), Scaled(212));
    UseMessageBoxLayout(messageEdit);
    messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves focus out of the message box instead of typing a tab, so the tab order set in
    // setFocusOrder reaches the link fields.
    messageEdit->setTabChangesFocus(true);
    AddHeadingAbove(messageColumn, MakeLabel(messageFrame, "messageLabel", tr("メッセージ"), heading, &Navy), 0,
                    messageEdit, 24);
    middle->addWidget(messageFrame, 1);
    middle->addSpacing(Scaled(6));

    QFrame* linksFrame = MakeFrame(this, "linksFrame");
    linksFrame->setFixedHeight(Scaled(185));
    auto* linksColumn = new QVBoxLayout(linksFrame);
    SetMarginsFromEdges(linksColumn, linksFrame, {8, 6, 8, 10});
    linkStyleGroup = new QGroupBox(linksFrame);
    linkStyleGroup->setObjectName(QStringLiteral("linkStyleGroup"));
    linkStyleGroup->setFixedSize(Scaled(182), Scaled(33));
    auto* styleRow = new QHBoxLayout(linkStyleGroup);
    SetMarginsFromEdges(styleRow, linkStyleGroup, {4, 8, 4, 7});
    const QString styles[3] = {tr("縦", "link layout"), tr("横", "link layout"), tr("横( | )", "link layout")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(styles[i], linkStyleGroup);
        item->setObjectName(QStringLiteral("linkStyleButton%1").arg(i + 1));
        item->setFixedSize(Scaled(58), Scaled(18));  // three columns
        styleRow->addWidget(item);
        linkStyleButtons[static_cast<std::size_t>(i)] = item;
    }
    styleRow->addStretch();
    // The first style is checked while building, before connectFields, so no linkStyleChosen is
    // sent for it.
    linkStyleButtons[0]->setChecked(true);
    auto* linksHeader = new QHBoxLayout;
    Row(linksHeader).at(2, MakeLabel(linksFrame, "linksLabel", tr("リンク"), heading, &Navy), 9).stretch();
    linksHeader->addWidget(linkStyleGroup);
    linksColumn->addLayout(linksHeader);
    linksColumn->addSpacing(Scaled(8));
    auto* linkRows = new QGridLayout;
    linkRows->setSpacing(Scaled(7));
    for (int k = 0; k < LinkCount; ++k) {
        const QByteArray editName = "linkTextEdit" + QByteArray::number(k + 1);
        const QByteArray listName = "linkTargetBox" + QByteArray::number(k + 1);
        QLineEdit* edit = MakeEdit(linksFrame, editName.constData());
        edit->setMinimumWidth(Scaled(241));
        QComboBox* list = MakeList(linksFrame, listName.constData());
        list->setMinimumWidth(Scaled(TargetBoxWidth));
        list->setMaximumWidth(Scaled(MaximumTargetBoxWidth));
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
    // The title and the link texts are the only one-line fields given this validator; the number
    // boxes and the message box get none.
    for (QLineEdit* edit : linkTextEdits)
        edit->setValidator(new OneLineValidator(edit));
    titleEdit->setValidator(new OneLineValidator(titleEdit));
    middle->addWidget(linksFrame);
    middle->addSpacing(Scaled(7));

    QFrame* timerFrame = MakeFrame(this, "timerFrame");
    timerFrame->setFixedHeight(Scaled(37));
    auto* timerRow = new QHBoxLayout(timerFrame);
    SetMarginsFromEdges(timerRow, timerFrame, {7, 8, 10, 9});
    Row(timerRow).at(0, MakeLabel(timerFrame, "timerLabel", tr("タイマー"), heading, &Navy), 3).stretch();
    timerSecondsEdit = MakeEdit(timerFrame, "timerSecondsEdit", 88);
    timerSecondsSpinner = MakeSpinner(timerSecondsEdit, 0, MaxTimerSeconds, 0, "timerSecondsSpinner");
    timerTargetBox = MakeList(timerFrame, "timerTargetBox");
    // Unlike the link target boxes, which stretch between their minimum and maximum, the timer's
    // target box keeps one width.
    timerTargetBox->setFixedWidth(Scaled(TargetBoxWidth));
    timerRow->addWidget(timerSecondsEdit);
    timerRow->addWidget(timerSecondsSpinner);
    timerRow->addSpacing(Scaled(6));
    timerRow->addWidget(timerTargetBox);
    middle->addWidget(timerFrame);
    middle->addSpacing(Scaled(8));

    buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    middle->addLayout(buttonRow);
    // Runs last, because it finds the headings by the object names given to the labels above.
    nameFields();
}

void PageEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The headings carry colours of their own, so they are recoloured whenever the palette
    // changes.
    if (event->type() == QEvent::PaletteChange)
        RecolourLabels(this);
}

void PageEditor::nameFields()
{
    // Each field says what it is to a screen reader, its heading is tied to
    // it, and Alt with the heading's key focuses it. The key is not marked in
    // the heading ("タイトル(I)" would not fit the size row), so the field's
    // tip tells it.
    struct Field {
        QWidget* field;
        const char* heading;  // object name of its heading, or nullptr
        QString name;
        Qt::Key key;  // with Alt; 0 for none
    };
    const Field fields[] = {
            {titleEdit, "titleLabel", tr("タイトル"), Qt::Key_I},
            {widthEdit, "widthLabel", tr("ウインドウの横"), Qt::Key_W},
            {heightEdit, "heightLabel", tr("ウインドウの縦"), Qt::Key_V},
            {pageList, "pagesLabel", tr("ページ一覧"), Qt::Key_P},
            {messageEdit, "messageLabel", tr("メッセージ"), Qt::Key_M},
            {linkStyleGroup, nullptr, tr("リンクの並べ方"), Qt::Key(0)},
            {timerSecondsEdit, "timerLabel", tr("タイマーの秒数"), Qt::Key_R},
            {timerTargetBox, nullptr, tr("タイマーの行き先"), Qt::Key(0)},
    };
    for (const Field& f : fields) {
        f.field->setAccessibleName(f.name);
        if (f.heading)
            findChild<QLabel*>(QLatin1String(f.heading))->setBuddy(f.field);
        if (f.key != 0)
            focusWithKey(f.field, f.key, f.name);
    }
    for (int k = 0; k < LinkCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        linkTextEdits[slot]->setAccessibleName(tr("リンク%1の文字").arg(k + 1));
        linkTargetBoxes[slot]->setAccessibleName(tr("リンク%1の行き先").arg(k + 1));
    }
    // Only the first link row has a heading and a key; Tab reaches the other link fields.
    findChild<QLabel*>(QStringLiteral("linksLabel"))->setBuddy(linkTextEdits[0]);
    focusWithKey(linkTextEdits[0], Qt::Key_L, linkTextEdits[0]->accessibleName());
}

void PageEditor::focusWithKey(QWidget* field, Qt::Key key, const QString& name)
{
    // Alt and the key form one sequence. The tooltip shows it in the platform's own notation, for
    // example "Alt+I".
    const QKeySequence keys(Qt::ALT | key);
    auto* shortcut = new QShortcut(keys, this);
    // The connection's context is the field, so the shortcut stops acting once the field is
    // destroyed.
    connect(shortcut, &QShortcut::activated, field, [field] { field->setFocus(Qt::ShortcutFocusReason); });
    field->setToolTip(QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText)));
}

void PageEditor::setButtons(QWidget* left, QWidget* right)
{
    // Appends the left widget, a stretch, the right widget and a 2-pixel space; a second call
    // would append after these.
    buttonRow->addWidget(left);
    buttonRow->addStretch();
    buttonRow->addWidget(right);
    buttonRow->addSpacing(Scaled(2));
}

void PageEditor::connectFields()
{
    // The author's edits only: the editor's own writes into the fields run
    // under signal blockers, and the lists' program selections run nothing.
    connect(pageList, &QListWidget::itemSelectionChanged, this, &PageEditor::onPageSelected);
    connect(messageEdit, &QPlainTextEdit::textChanged, this, &PageEditor::onMessageEdited);
    for (int k = 0; k < LinkCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        connect(linkTextEdits[slot], &QLineEdit::textChanged, this, [this, k] { onLinkTextEdited(k); });
        // activated: the author's choice only; a selection by program runs nothing.
        connect(linkTargetBoxes[slot], &QComboBox::activated, this, [this, k] { onLinkTargetChosen(k); });
    }
    connect(timerSecondsEdit, &QLineEdit::textChanged, this, &PageEditor::onTimerSecondsEdited);
    connect(timerTargetBox, &QComboBox::activated, this, &PageEditor::onTimerTargetChosen);
    connect(titleEdit, &QLineEdit::textChanged, this, &PageEditor::onTitleEdited);
    connect(widthEdit, &QLineEdit::textChanged, this, &PageEditor::onSizeEdited);
    connect(heightEdit, &QLineEdit::textChanged, this, &PageEditor::onSizeEdited);
    for (QRadioButton* button : linkStyleButtons)
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                emit linkStyleChosen(linkStyle());
        });
}

void PageEditor::connectDocument()
{
    connect(&document_, &StoryDocument::fieldChanged, this, &PageEditor::onFieldChanged);
    connect(&document_, &StoryDocument::rowsChanged, this, &PageEditor::onRowsChanged);
}

void PageEditor::setFocusOrder(QWidget* afterTimer, const QList<QWidget*>& tail)
{
    // The layout's tab order, top to bottom and left to right; the spinners take no focus.
    QList<QWidget*> order = {titleEdit, widthEdit, heightEdit, pageList, messageEdit, linkStyleButtons[0]};
    for (int k = 0; k < LinkCount; ++k)
        order << linkTextEdits[static_cast<std::size_t>(k)] << linkTargetBoxes[static_cast<std::size_t>(k)];
    order << timerSecondsEdit << timerTargetBox << afterTimer;
    order += tail;
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        // Null entries, such as an absent afterTimer, are skipped, and the chain joins the next
        // widget.
        if (!widget)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

std::array<QLineEdit*, 9> PageEditor::lineBoxes() const
{
    // Links 1 to 5 come first, then the title, the timer seconds, the width and the height.
    return {linkTextEdits[0], linkTextEdits[1], linkTextEdits[2], linkTextEdits[3], linkTextEdits[4],
            titleEdit,        timerSecondsEdit, widthEdit,        heightEdit};
}

LinkStyle PageEditor::linkStyle() const
{
    // A button's index is its LinkStyle value. With none checked, Vertical is returned.
    for (int i = 0; i < 3; ++i)
        if (linkStyleButtons[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<LinkStyle>(i);
    return LinkStyle::Vertical;
}

void PageEditor::setLinkStyle(LinkStyle style)
{
    const auto index = static_cast<std::size_t>(style);
    // A style outside the buttons is ignored, and the checked button stays checked.
    if (index < linkStyleButtons.size())
        linkStyleButtons[index]->setChecked(true);
}

QString PageEditor::titleText() const
{
    return titleEdit->text();
}

QString PageEditor::pageEntryText(int pageIndex) const
{
    const std::string& message = document_.page(pageIndex).message;
    // Two bytes at most per character shown, most of the time (a character kept
    // as a reference takes more, and the entry then shows a little less): no need
    // to decode the rest.
    const std::size_t bytesShown = static_cast<std::size_t>(EntryShownLength) * 2;
    // Only the opening bytes are turned into the entry and decoded; ShownEntry then cuts the
    // result to EntryShownLength characters.
    return ShownEntry(DecodeSjis(PageEntry(pageIndex, OneLineStoredForm(StoredOpening(message, bytesShown)))));
}

void PageEditor::replacePageEntry(int pageIndex)
{
    if (QListWidgetItem* item = pageList->item(pageIndex))
        item->setText(pageEntryText(pageIndex));
}

void PageEditor::rebuildPageList()
{
    // Blocked, so clearing and refilling the list runs no onPageSelected. The list is left with no
    // selection.
    const QSignalBlocker quiet(pageList);
    pageList->clear();
    QStringList entries;
    entries.reserve(PageCount);
    for (int p = 0; p < PageCount; ++p)
        entries.append(pageEntryText(p));
    pageList->addItems(entries);
    pageList->clearSelection();
}

void PageEditor::selectEntry(int pageIndex)
{
    const QSignalBlocker quiet(pageList);
    // Selecting by program runs no onPageSelected, so callers load the page themselves, as
    // showPage and onRowsChanged do.
    pageList->setCurrentRow(pageIndex, QItemSelectionModel::ClearAndSelect);
}

int PageEditor::selectedPage() const
{
    const QModelIndexList selected = pageList->selectionModel()->selectedRows();
    // The list allows a single selection, so the first selected row is the only one; with none
    // selected the result is -1.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void PageEditor::showLineBytes(QLineEdit* edit, FieldBinding& binding, const std::string& bytes)
{
    const QString text = binding.textFor(bytes);
    // The text is written only when it differs, so an unchanged field keeps its cursor and
    // selection.
    if (edit->text() != text) {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
    // The binding is told the shown text even when it was not rewritten, so after every load it
    // holds what the field shows.
    binding.shownAs(edit->text());
}

void PageEditor::showMessageBytes(const std::string& storedMessage)
{
    const QString text = messageBinding_.textFor(storedMessage);
    if (messageEdit->messageText() != text) {
        const QSignalBlocker quiet(messageEdit);
        // setMessageText empties the box's undo history, so a reload of the same text is skipped
        // and that history is kept.
        messageEdit->setMessageText(text);
    }
    messageBinding_.shownAs(messageEdit->messageText());
    // Needed when setMessageText was skipped: change following restarts from the text now shown,
    // which setMessageText would otherwise have done.
    messageEdit->followChanges();
}

void PageEditor::showTimerSeconds(std::int32_t seconds)
{
    const QSignalBlocker quiet(timerSecondsEdit);
    // A timer of 0 shows as an empty field.
    if ((ToSpinner(seconds) & 0xFFFF) == 0)
        timerSecondsEdit->clear();
    else
        timerSecondsSpinner->setPosition(ToSpinner(seconds));
}

void PageEditor::loadPageIntoFields(int pageIndex)
{
    const Page& page = document_.page(pageIndex);
    showMessageBytes(page.message);
    for (std::size_t k = 0; k < linkTextEdits.size(); ++k) {
        showLineBytes(linkTextEdits[k], linkTextBindings_[k], page.links[k].text);
        // A target box set by program emits no activated signal, so nothing is sent back to the
        // document.
        linkTargetBoxes[k]->setCurrentIndex(ItemOfTarget(linkTargetBoxes[k], page.links[k].target));
    }
    showTimerSeconds(page.timerSeconds);
    timerTargetBox->setCurrentIndex(ItemOfTarget(timerTargetBox, page.timerTarget));
}

void PageEditor::loadHeaderIntoFields()
{
    const Story& story = document_.story();
    showLineBytes(titleEdit, titleBinding_, story.title);
    // Both boxes are blocked: setPosition writes into them, and onSizeEdited would otherwise send
    // the sizes back as a new edit.
    const QSignalBlocker quietWidth(widthEdit);
    const QSignalBlocker quietHeight(heightEdit);
    widthSpinner->setPosition(story.width);
    heightSpinner->setPosition(story.height);
}

void PageEditor::onPageSelected()
{
    const int selected = selectedPage();
    if (selected < 0)
        return;  // a selection event without a selected entry switches nothing
    // Typing on another page is another step.
    document_.closeTyping();
    currentPage_ = selected;
    loadPageIntoFields(currentPage_);
    emit pageChosen(currentPage_);
    // Focus goes to the message box after every selection, whether the author chose the entry or
    // showPage did.
    messageEdit->setFocus();
}

void PageEditor::showPage(int pageIndex)
{
    // An index outside the list is ignored; nothing is selected or loaded.
    if (pageIndex < 0 || pageIndex >= pageList->count())
        return;
    selectEntry(pageIndex);
    // selectEntry sends no signal, so the page is loaded here.
    onPageSelected();
}

void PageEditor::onRowsChanged(int pageIndex, bool selectEntryToo)
{
    if (pageIndex < 0)
        pageIndex = currentPage_;  // a change of the header: the page shown stays
    // The list is rebuilt and left with no selection, and both the header and the page are
    // refilled.
    rebuildPageList();
    loadHeaderIntoFields();
    currentPage_ = pageIndex;
    loadPageIntoFields(pageIndex);
    // Without selectEntryToo the list stays unselected after the rebuild, and no pageChosen is
    // sent.
    if (selectEntryToo) {
        selectEntry(pageIndex);
        emit pageChosen(pageIndex);
    }
}

void PageEditor::onFieldChanged(int pageIndex, StoryField field, int)
{
    // The list entry is refreshed even for the author's own message edit, since the entry is no
    // field being typed in.
    if (field == StoryField::Message && pageIndex >= 0)
        replacePageEntry(pageIndex);
    // The author's own edit is already in its field.
    if (applyingOwnEdit_)
        return;
    // A pageIndex below 0 marks a header field. A change to a page other than the one shown needs
    // no field reload.
    if (pageIndex < 0)
        loadHeaderIntoFields();
    else if (pageIndex == currentPage_)
        loadPageIntoFields(pageIndex);
}

template <typename Edit>
void PageEditor::applyOwnEdit(Edit&& edit)
{
    // Restored when the edit returns, so onFieldChanged skips reloading the fields only for the
    // document signals this edit sends.
    const QScopedValueRollback marker(applyingOwnEdit_, true);
    edit();
}

void PageEditor::onMessageEdited()
{
    // The change as the box saw it, else found by comparing the whole text.
    std::optional<FieldBinding::TextChange> change = messageEdit->takeChange();
    // The box's own change is used when fits() accepts it; otherwise patchFor compares the whole
    // message text. With no patch, nothing is sent to the document.
    std::optional<FieldBinding::Patch> patch = change && messageBinding_.fits(*change)
                                                       ? messageBinding_.patchFor(std::move(*change))
                                                       : messageBinding_.patchFor(messageEdit->messageText());
    if (!patch)
        return;
    applyOwnEdit([&] {
        // When the document cannot apply the patch, the whole message is stored again from the
        // box's text.
        if (!document_.replaceInMessage(currentPage_, patch->offset, patch->removed, patch->inserted))
            document_.setMessage(currentPage_, messageBinding_.bytesFor(messageEdit->messageText()));
    });
    noteReference(messageBinding_);
}

void PageEditor::noteReference(const FieldBinding& binding)
{
    // The note is shown once per editor; after the first, no edit notes anything.
    if (referenceNoted_)
        return;
    const QString& typed = binding.lastInserted();
    const char32_t c = FirstCharacterWithoutForm(
            std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()), static_cast<std::size_t>(typed.size())));
    // A result of 0 means there is nothing to note. Otherwise the note names the character and its
    // numeric reference: U+1F600 gives "&#128512;".
    if (c == 0)
        return;
    referenceNoted_ = true;
    emit noteShown(tr("「%1」は Shift_JIS にないため参照 (%2) として保存されます")
                           .arg(QString::fromUcs4(&c, 1), QStringLiteral("&#%1;").arg(static_cast<quint32>(c))));
}

void PageEditor::onLinkTextEdited(int slot)
{
    const auto k = static_cast<std::size_t>(slot);
    applyOwnEdit([&] {
        // Link text is stored whole rather than as a patch: the box's text converted to bytes
        // replaces the link's text.
        document_.setLinkText(currentPage_, slot, linkTextBindings_[k].bytesFor(linkTextEdits[k]->text()));
    });
    noteReference(linkTextBindings_[k]);
}

void PageEditor::onLinkTargetChosen(int slot)
{
    applyOwnEdit([&] {
        // The item index plus one is the stored 1-based target, so an empty selection (-1) stores
        // 0.
        document_.setLinkTarget(currentPage_, slot,
                                linkTargetBoxes[static_cast<std::size_t>(slot)]->currentIndex() + 1);
    });
}

void PageEditor::onTimerSecondsEdited()
{
    // Read through the spinner: text that is no number keeps the last good position, and empty
    // text reads as 0.
    const int position = timerSecondsSpinner->position();
    // A timer of 0 shows as an empty field.
    if ((position & 0xFFFF) == 0 && !timerSecondsEdit->text().isEmpty()) {
        const QSignalBlocker quiet(timerSecondsEdit);
        timerSecondsEdit->clear();
    }
    applyOwnEdit([&] { document_.setTimerSeconds(currentPage_, FromSpinner(position)); });
}

void PageEditor::onTimerTargetChosen()
{
    applyOwnEdit([&] { document_.setTimerTarget(currentPage_, timerTargetBox->currentIndex() + 1); });
}

void PageEditor::onTitleEdited()
{
    applyOwnEdit([&] { document_.setTitle(titleBinding_.bytesFor(titleEdit->text())); });
    noteReference(titleBinding_);
}

void PageEditor::onSizeEdited()
{
    applyOwnEdit([&] {
        // Both sizes are written when either box changes, each read and clamped by its own
        // spinner.
        document_.setWidth(static_cast<std::int16_t>(widthSpinner->position()));
        document_.setHeight(static_cast<std::int16_t>(heightSpinner->position()));
    });
}

void PageEditor::showMatch(const TextMatch& match)
{
    // A title match stays in the header fields and switches no page.
    if (match.field.kind == FieldKind::Title) {
        titleEdit->setFocus();
        titleEdit->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    // Pages and link slots in a match are 1-based.
    showPage(match.field.page - 1);
    if (match.field.kind == FieldKind::LinkText) {
        QLineEdit* box = linkTextEdits[static_cast<std::size_t>(match.field.link - 1)];
        box->setFocus();
        box->setSelection(static_cast<int>(match.start), static_cast<int>(match.length));
        return;
    }
    QTextCursor cursor(messageEdit->document());
    // Match offsets count in messageText(). The start maps to after any soft break there and the
    // end to before it, so the selection does not take in neighbouring soft breaks.
    cursor.setPosition(messageEdit->documentPosition(static_cast<qsizetype>(match.start), true));
    cursor.setPosition(messageEdit->documentPosition(static_cast<qsizetype>(match.start + match.length), false),
                       QTextCursor::KeepAnchor);
    messageEdit->setTextCursor(cursor);
    messageEdit->ensureCursorVisible();
    messageEdit->setFocus();
}

} // namespace qor
