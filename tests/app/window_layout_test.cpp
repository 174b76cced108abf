// The window as it opens: places, focus order, menus, the panel toggle, the
// standard edit actions and the spinners.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/interaction.h"
#include "app/number_stepper.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

struct Placed {
    const char* name;
    int left, top, width, height;
};

constexpr Placed Layout[] = {
    {"titleEdit", 14, 42, 315, 20},     {"widthEdit", 137, 92, 51, 20},     {"widthSpinner", 188, 92, 15, 20},
    {"heightEdit", 250, 92, 51, 20},    {"heightSpinner", 301, 92, 15, 20},   {"pageList", 14, 160, 313, 329},
    {"messageEdit", 350, 40, 313, 212},   {"linkStyleGroup", 480, 273, 182, 33}, {"linkTextEdit1", 350, 314, 241, 20},
    {"linkTextEdit2", 350, 341, 241, 20},   {"linkTextEdit3", 350, 368, 241, 20},   {"linkTextEdit4", 350, 395, 241, 20},
    {"linkTextEdit5", 350, 422, 241, 20},   {"linkTargetBox1", 598, 314, 65, 20}, {"linkTargetBox2", 598, 340, 65, 20},
    {"linkTargetBox3", 598, 368, 65, 20}, {"linkTargetBox4", 598, 394, 65, 20}, {"linkTargetBox5", 598, 422, 65, 20},
    {"timerSecondsEdit", 487, 467, 88, 20},    {"timerSecondsSpinner", 575, 467, 15, 20},  {"timerTargetBox", 596, 467, 65, 20},
    {"previewButton", 342, 504, 65, 33},     {"panelToggle", 631, 504, 38, 33},  {"messageFrame", 342, 8, 329, 253},
    {"linksFrame", 342, 267, 329, 185}, {"pagesFrame", 6, 128, 329, 369},   {"titleFrame", 6, 8, 329, 65},
    {"timerFrame", 342, 459, 329, 37},  {"sizeFrame", 6, 80, 329, 41},     {"panelFrame", 678, 8, 329, 529},
};

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, ControlsSitAtTheirPlacesInTheClientArea)
{
    open();
    EXPECT_EQ(window->objectName(), "mainWindow");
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
        {"titleLabel", "タイトル", 15, 19, 16, true}, {"windowSizeLabel", "ウインドウ", 15, 94, 16, true},
        {"widthLabel", "横", 119, 94, 16, true},     {"heightLabel", "縦", 231, 94, 16, true},
        {"pagesLabel", "ページ", 16, 137, 16, true},   {"messageLabel", "メッセージ", 350, 16, 16, true},
        {"linksLabel", "リンク", 352, 282, 16, true},  {"timerLabel", "タイマー", 349, 470, 16, true},
        {"productLabel", "QOR Maker", 59, 502, 19, true}, {"makerLabel", "Quandrel", 177, 506, 12, false},
        {"teamLabel", nullptr, 105, 524, 12, false},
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
    EXPECT_EQ(widthEdit()->text(), "300");
    EXPECT_EQ(heightEdit()->text(), "300");
    EXPECT_EQ(timerSecondsEdit()->text(), "");
    EXPECT_EQ(timerSecondsSpinner()->minimum(), 0);
    EXPECT_EQ(timerSecondsSpinner()->maximum(), 300);
    EXPECT_EQ(widthSpinner()->minimum(), 100);
    EXPECT_EQ(heightSpinner()->maximum(), 2000);
    EXPECT_EQ(previewButton()->text(), "プレビュー");
    EXPECT_EQ(panelToggle()->text(), ">>");
    EXPECT_TRUE(linkStyleButton(0)->isChecked());
    EXPECT_EQ(linkStyleButton(2)->text(), "横( | )");
    EXPECT_EQ(timerTargetBox()->count(), 100);
    EXPECT_EQ(timerTargetBox()->itemText(99), "閉じる");
    EXPECT_EQ(linkTargetBox(0)->count(), 99);
    EXPECT_EQ(window->focusWidget(), pageList());
    for (QLineEdit* edit : {linkTextEdit(0), titleEdit(), timerSecondsEdit()})
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max()) << "edit boxes have no length limit";
}

TEST_F(WindowLayoutTest, TabOrderFollowsTheLayout)
{
    open();
    const QStringList order = {"pageList", "messageEdit",     "linkTextEdit1", "linkTargetBox1", "linkTextEdit2", "linkTargetBox2",
                               "linkTextEdit3",    "linkTargetBox3", "linkTextEdit4", "linkTargetBox4", "linkTextEdit5", "linkTargetBox5",
                               "timerSecondsEdit",    "timerTargetBox", "previewButton",  "titleEdit",     "widthEdit", "heightEdit",
                               "linkStyleButton1",      "panelToggle"};
    QStringList seen;
    QWidget* widget = pageList();
    do {
        if (order.contains(widget->objectName()))
            seen.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != pageList());
    EXPECT_EQ(seen, order);
    for (NumberStepper* spinner : {timerSecondsSpinner(), widthSpinner(), heightSpinner()})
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
        {"newAction", "新規作成(&N)", {}, true},
        {"openAction", "開く(&O)", {}, true},
        {"saveAction", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false},  // nothing to save yet
        {"saveAsAction", "名前を付けて保存", {}, true},
        {"exportAction", "HTML書き出し", {}, true},
        {"exitAction", "終了(&X)", {}, true},
        {"undoAction", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"redoAction", "やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
        {"cutAction", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), false},
        {"copyAction", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {"pasteAction", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"clearPageAction", "ページ消去", {}, false},
        {"insertPageAction", "ページ挿入", {}, false},
        {"deletePageAction", "ページ削除", {}, false},
        {"copyPageAction", "ページコピー", {}, false},
        {"pastePageAction", "ページ貼り付け", {}, false},
        {"storyCheckAction", "ストーリーの検査", QKeySequence(Qt::Key_F7), true},
        {"previewFromPageAction", "このページからプレビュー", {}, true},
        {"storyMapAction", "ストーリーマップ", QKeySequence(Qt::Key_F8), true},
        {"helpAction", "ヘルプ", QKeySequence(Qt::Key_F1), true},
        {"aboutAction", "QOR Maker について", {}, true},
        {"findReplaceAction", "検索と置換...", QKeySequence(Qt::CTRL | Qt::Key_F), true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        auto* action = window->findChild<QAction*>(QLatin1String(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    EXPECT_EQ(menu("fileMenu")->title(), "ファイル(&F)");
    EXPECT_EQ(menu("editMenu")->title(), "編集(&E)");
    EXPECT_EQ(menu("toolsMenu")->title(), "ツール(&T)");
    EXPECT_EQ(menu("toolsMenu")->objectName(), "toolsMenu");
    EXPECT_EQ(menu("helpMenu")->title(), "ヘルプ(&H)");
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last()->menu(), menu("helpMenu")) << "the help menu comes last";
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
        panelToggle()->setText(QString::fromUtf8(c.captionBefore));
        window->resize(c.widthBefore, 590);
        panelToggle()->click();
        EXPECT_EQ(panelToggle()->text(), QString::fromUtf8(c.captionAfter));
        EXPECT_EQ(window->width(), c.widthAfter);
        EXPECT_EQ(window->height(), 590);
    }
}

TEST_F(WindowLayoutTest, EditActionsFollowTheFocusedBox)
{
    open();
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    messageEdit()->setPlainText(QStringLiteral("hello"));
    pageList()->setFocus();
    emit menu("editMenu")->aboutToShow();
    for (QAction* action : {action("cutAction"), action("copyAction"), action("pasteAction")})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString() << " with the page list focused";

    // A disabled command does nothing, also when triggered directly.
    action("pasteAction")->trigger();
    EXPECT_EQ(messageEdit()->toPlainText(), "hello");

    messageEdit()->setFocus();
    messageEdit()->selectAll();
    emit menu("editMenu")->aboutToShow();
    EXPECT_TRUE(action("cutAction")->isEnabled());
    EXPECT_TRUE(action("copyAction")->isEnabled());
    EXPECT_TRUE(action("pasteAction")->isEnabled());

    QApplication::clipboard()->clear();
    emit menu("editMenu")->aboutToShow();
    EXPECT_FALSE(action("pasteAction")->isEnabled());

    linkTextEdit(0)->setFocus();
    QTest::keyClicks(linkTextEdit(0), "ab");
    emit menu("editMenu")->aboutToShow();
    EXPECT_FALSE(action("cutAction")->isEnabled()) << "no selection";
}

TEST_F(WindowLayoutTest, SpinnersStopAtTheirBoundsAndGroupThousands)
{
    open();
    struct Case {
        NumberStepper* spinner;
        const char* typed;
        int steps;
        const char* shown;
    };
    const Case cases[] = {
        {timerSecondsSpinner(), "299", 3, "300"},
        {timerSecondsSpinner(), "2", -5, ""},  // 0 shows as an empty timer field
        {widthSpinner(), "101", -4, "100"},
        {widthSpinner(), "999", 1, "1,000"},
        {heightSpinner(), "1,999", 4, "2,000"},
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
    widthEdit()->setText(QStringLiteral("5000"));
    EXPECT_EQ(widthSpinner()->position(), 2000);
    widthEdit()->setText(QString());
    EXPECT_EQ(widthSpinner()->position(), 100);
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
