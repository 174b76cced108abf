// The window as it opens: places, focus order, menus, the panel toggle, the
// standard edit actions and the spinners.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/interaction.h"
#include "app/up_down.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

struct Placed {
    const char* name;
    int left, top, width, height;
};

constexpr Placed Layout[] = {
    {"Edit7", 14, 42, 315, 20},     {"Edit9", 137, 92, 51, 20},     {"UpDown2", 188, 92, 15, 20},
    {"Edit10", 250, 92, 51, 20},    {"UpDown3", 301, 92, 15, 20},   {"ListBox1", 14, 160, 313, 329},
    {"Memo1", 350, 40, 313, 212},   {"RadioGroup1", 480, 273, 182, 33}, {"Edit1", 350, 314, 241, 20},
    {"Edit2", 350, 341, 241, 20},   {"Edit3", 350, 368, 241, 20},   {"Edit4", 350, 395, 241, 20},
    {"Edit5", 350, 422, 241, 20},   {"ComboBox1", 598, 314, 65, 20}, {"ComboBox2", 598, 340, 65, 20},
    {"ComboBox3", 598, 368, 65, 20}, {"ComboBox4", 598, 394, 65, 20}, {"ComboBox5", 598, 422, 65, 20},
    {"Edit8", 487, 467, 88, 20},    {"UpDown1", 575, 467, 15, 20},  {"ComboBox6", 596, 467, 65, 20},
    {"Make", 342, 504, 65, 33},     {"Button1", 631, 504, 38, 33},  {"Bevel1", 342, 8, 329, 253},
    {"Bevel2", 342, 267, 329, 185}, {"Bevel3", 6, 128, 329, 369},   {"Bevel4", 6, 8, 329, 65},
    {"Bevel5", 342, 459, 329, 37},  {"Bevel6", 6, 80, 329, 41},     {"Bevel7", 678, 8, 329, 529},
};

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, ControlsSitAtTheirPlacesInTheClientArea)
{
    open();
    EXPECT_EQ(window->objectName(), "Form1");
    EXPECT_EQ(window->size(), QSize(684, 590));
    EXPECT_EQ(window->pos(), QPoint(302, 178));
    for (const Placed& placed : Layout) {
        SCOPED_TRACE(placed.name);
        auto* widget = window->findChild<QWidget*>(QLatin1String(placed.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), window->centralWidget());
        EXPECT_EQ(widget->geometry(), QRect(placed.left, placed.top, placed.width, placed.height));
    }
}

TEST_F(WindowLayoutTest, LabelsCarryTheirTextsAndFonts)
{
    open();
    struct LabelCase {
        const char* name;
        const char* text;
        int left, top, pixelSize;
        bool bold;
    };
    const LabelCase labels[] = {
        {"Label7", "タイトル", 15, 19, 16, true}, {"Label9", "ウインドウ", 15, 94, 16, true},
        {"Label10", "横", 119, 94, 16, true},     {"Label11", "縦", 231, 94, 16, true},
        {"Label2", "ページ", 16, 137, 16, true},   {"Label1", "メッセージ", 350, 16, 16, true},
        {"Label3", "リンク", 352, 282, 16, true},  {"Label8", "タイマー", 349, 470, 16, true},
        {"Label4", "QOR Maker", 59, 502, 19, true}, {"Label6", "Quandrel", 177, 506, 12, false},
        {"Label5", nullptr, 105, 524, 12, false},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = window->findChild<QLabel*>(QLatin1String(c.name));
        ASSERT_NE(label, nullptr);
        if (c.text)
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        else
            EXPECT_FALSE(label->text().isEmpty());
        EXPECT_EQ(label->pos(), QPoint(c.left, c.top));
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().bold(), c.bold);
        EXPECT_EQ(label->font().family(), "IPAPGothic");
    }
}

TEST_F(WindowLayoutTest, InitialValuesAndRanges)
{
    open();
    EXPECT_EQ(window->Edit9->text(), "300");
    EXPECT_EQ(window->Edit10->text(), "300");
    EXPECT_EQ(window->Edit8->text(), "");
    EXPECT_EQ(window->UpDown1->minimum(), 0);
    EXPECT_EQ(window->UpDown1->maximum(), 300);
    EXPECT_EQ(window->UpDown2->minimum(), 100);
    EXPECT_EQ(window->UpDown3->maximum(), 2000);
    EXPECT_EQ(window->Make->text(), "プレビュー");
    EXPECT_EQ(window->Button1->text(), ">>");
    EXPECT_TRUE(window->RadioGroup1Items[0]->isChecked());
    EXPECT_EQ(window->RadioGroup1Items[2]->text(), "横( | )");
    EXPECT_EQ(window->ComboBox6->count(), 100);
    EXPECT_EQ(window->ComboBox6->itemText(99), "閉じる");
    EXPECT_EQ(window->ComboBox1->count(), 99);
    EXPECT_EQ(window->focusWidget(), window->ListBox1);
    for (QLineEdit* edit : {window->Edit1, window->Edit7, window->Edit8})
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max()) << "edit boxes have no length limit";
}

TEST_F(WindowLayoutTest, TabOrderFollowsTheLayout)
{
    open();
    const QStringList order = {"ListBox1", "Memo1",     "Edit1", "ComboBox1", "Edit2", "ComboBox2",
                               "Edit3",    "ComboBox3", "Edit4", "ComboBox4", "Edit5", "ComboBox5",
                               "Edit8",    "ComboBox6", "Make",  "Edit7",     "Edit9", "Edit10",
                               "RadioGroup1Item0",      "Button1"};
    QStringList seen;
    QWidget* widget = window->ListBox1;
    do {
        if (order.contains(widget->objectName()))
            seen.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != window->ListBox1);
    EXPECT_EQ(seen, order);
    for (UpDown* spinner : {window->UpDown1, window->UpDown2, window->UpDown3})
        EXPECT_EQ(spinner->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowLayoutTest, MenusCarryCaptionsShortcutsAndStartStates)
{
    open();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    const Item items[] = {
        {"New1", "新規作成(&N)", {}, true},
        {"Open1", "開く(&O)", {}, true},
        {"Save2", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"Save1", "名前を付けて保存", {}, true},
        {"HTML1", "HTML書き出し", {}, true},
        {"Exit1", "終了(&X)", {}, true},
        {"Undo1", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"Cut1", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), false},
        {"Copy1", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {"Paste1", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"PageClr", "ページ消去", {}, false},
        {"PageIns", "ページ挿入", {}, false},
        {"PageDel", "ページ削除", {}, false},
        {"PageCopy", "ページコピー", {}, false},
        {"PagePaste", "ページ貼り付け", {}, false},
        {"EditUndo1", "元に戻す(&U)", QKeySequence(Qt::ALT | Qt::Key_Backspace), false},
        {"StoryCheck", "ストーリーの検査", {}, true},
        {"PreviewFromPage", "このページからプレビュー", {}, true},
        {"StoryMap", "ストーリーマップ", {}, true},
        {"FindReplace", "検索と置換...", QKeySequence(Qt::CTRL | Qt::Key_F), true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        auto* action = window->findChild<QAction*>(QLatin1String(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    EXPECT_EQ(window->F1->title(), "ファイル(&F)");
    EXPECT_EQ(window->Edit6->title(), "編集(&E)");
    EXPECT_EQ(window->ToolsMenu->title(), "ツール(&T)");
    EXPECT_EQ(window->ToolsMenu->objectName(), "ToolsMenu");
}

TEST_F(WindowLayoutTest, PanelToggleDecidesByCaptionAlone)
{
    open();
    struct Case {
        const char* captionBefore;
        int widthBefore;
        const char* captionAfter;
        int widthAfter;
    };
    const Case cases[] = {
        {">>", 684, "<<", 1020},
        {"<<", 1020, ">>", 684},
        {">>", 900, "<<", 1020},  // widened by hand: still opens the panel
        {"<<", 500, ">>", 684},
    };
    for (const Case& c : cases) {
        window->Button1->setText(QString::fromUtf8(c.captionBefore));
        window->resize(c.widthBefore, 590);
        window->Button1->click();
        EXPECT_EQ(window->Button1->text(), QString::fromUtf8(c.captionAfter));
        EXPECT_EQ(window->width(), c.widthAfter);
        EXPECT_EQ(window->height(), 590);
    }
}

TEST_F(WindowLayoutTest, EditActionsFollowTheFocusedBox)
{
    open();
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    window->Memo1->setPlainText(QStringLiteral("hello"));
    window->ListBox1->setFocus();
    emit window->Edit6->aboutToShow();
    for (QAction* action : {window->Undo1, window->Cut1, window->Copy1, window->Paste1})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString() << " with the page list focused";

    // A disabled command does nothing, also when triggered directly.
    window->Paste1->trigger();
    EXPECT_EQ(window->Memo1->toPlainText(), "hello");

    window->Memo1->setFocus();
    window->Memo1->selectAll();
    emit window->Edit6->aboutToShow();
    EXPECT_TRUE(window->Cut1->isEnabled());
    EXPECT_TRUE(window->Copy1->isEnabled());
    EXPECT_TRUE(window->Paste1->isEnabled());

    QApplication::clipboard()->clear();
    emit window->Edit6->aboutToShow();
    EXPECT_FALSE(window->Paste1->isEnabled());

    window->Edit1->setFocus();
    QTest::keyClicks(window->Edit1, "ab");
    emit window->Edit6->aboutToShow();
    EXPECT_TRUE(window->Undo1->isEnabled());
    EXPECT_FALSE(window->Cut1->isEnabled()) << "no selection";
    window->EditUndo1->trigger();  // Alt+BkSp's action
    EXPECT_EQ(window->Edit1->text(), "");
}

TEST_F(WindowLayoutTest, SpinnersStopAtTheirBoundsAndGroupThousands)
{
    open();
    struct Case {
        UpDown* spinner;
        const char* typed;
        int steps;
        const char* shown;
    };
    const Case cases[] = {
        {window->UpDown1, "299", 3, "300"},
        {window->UpDown1, "2", -5, ""},  // 0 shows as an empty timer field
        {window->UpDown2, "101", -4, "100"},
        {window->UpDown2, "999", 1, "1,000"},
        {window->UpDown3, "1,999", 4, "2,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = c.spinner->buddy();
        box->setText(QString::fromUtf8(c.typed));
        const int key = c.steps > 0 ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < std::abs(c.steps); ++i)
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    }
    window->Edit9->setText(QStringLiteral("5000"));
    EXPECT_EQ(window->UpDown2->position(), 2000);
    window->Edit9->setText(QString());
    EXPECT_EQ(window->UpDown2->position(), 100);
}

TEST(ErrorBoxText, FullStopFollowsALastCharacterAfterTheDot)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"ファイル /x/a.htm を作成できません", "ファイル /x/a.htm を作成できません."},
        {"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
        {"'' の設定に失敗しました", "'' の設定に失敗しました."},
        {"ends with a dot.", "ends with a dot."},
        {"ends with a bracket)", "ends with a bracket)"},  // ')' sorts before '.'
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
}

} // namespace
} // namespace qor::testing
