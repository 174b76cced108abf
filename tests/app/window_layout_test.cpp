// The window as it opens: places, focus order, menus, the panel toggle, the
// standard edit actions and the spinners.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <map>
#include <tuple>

#include "app/frame_layout.h"
#include "app/interaction.h"
#include "app/number_stepper.h"
#include "app/window_style.h"
#include "window_fixture.h"
#include "window_rects.h"

namespace qor::testing {
namespace {

using WindowLayoutTest = WindowTest;

// The rectangles of a control at two window sizes.
struct Growth {
    QRect before, after;
    int wider() const { return after.width() - before.width(); }
    int taller() const { return after.height() - before.height(); }
};

// Opens the window, checks where it starts and its size, then compares each control against the
// recorded rectangles with a tolerance of 4 pixels per edge, and saves a screenshot of the result.
TEST_F(WindowLayoutTest, DefaultSizeLooksAsRecorded)
{
    open();
    // The position is read before show(), so open() alone must already have placed the window.
    EXPECT_EQ(window->pos(), QPoint(302, 178)) << "where it opens on a screen large enough";
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(684, 590));
    // Because the minimum equals the default size, any smaller resize is clamped back to it, as
    // the growing test checks at its end.
    EXPECT_EQ(window->minimumSize(), QSize(684, 590)) << "the window cannot be made smaller than its default size";
    const ControlRects recorded =
            ReadControlRects(QStringLiteral(QOR_SOURCE_DIR "/tests/app/fixtures/default_window_rects.txt"));
    // ReadControlRects returns an empty map when the file cannot be opened, and an empty map would
    // make the loop below pass without checking anything; the lower bound catches that.
    ASSERT_GT(recorded.size(), 40u);
    const ControlRects shown = ShownControlRects(*window, *window->centralWidget());
    for (const auto& [name, rect] : recorded) {
        SCOPED_TRACE(name.toStdString());
        // ShownControlRects leaves out hidden widgets, so the recorded panelFrame would fail the
        // count check; here it is only checked to be hidden.
        if (name == QLatin1String("panelFrame")) {
            // Once beyond the window's right edge, now out of the layout until the toggle opens it.
            EXPECT_FALSE(child(name)->isVisible());
            continue;
        }
        // The count is checked first because at() throws on a missing name, which would end the
        // test with an exception instead of a failure that names the control.
        ASSERT_EQ(shown.count(name), 1u) << "not shown";
        const QRect now = shown.at(name);
        // Each edge is compared on its own so the message names it. QRect's right() and bottom()
        // are left + width - 1, so a change of width only moves the right edge. For example, a
        // recorded left of 120 passes at 124 and fails at 125.
        for (const auto& [edge, was, is] : {std::tuple("left", rect.left(), now.left()),
                                            std::tuple("top", rect.top(), now.top()),
                                            std::tuple("right", rect.right(), now.right()),
                                            std::tuple("bottom", rect.bottom(), now.bottom())})
            EXPECT_LE(std::abs(is - was), 4) << edge << " was " << was << ", is " << is;
    }
    // mkpath creates the screenshot folder if it is missing, so save() has somewhere to write.
    QDir().mkpath(QStringLiteral(QOR_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(QOR_SCREENSHOT_DIR "/window-default-size.png")));
}

// Records the geometry of ten controls at the default size, grows the window, and checks which
// controls absorb the extra room and which keep their size.
TEST_F(WindowLayoutTest, GrowingGivesTheRoomToTheMessageAndTheLists)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QStringList names = {"messageEdit",   "pageList",   "linkTextEdit1",    "linkTargetBox1",
                               "titleEdit",     "widthEdit",  "timerSecondsEdit", "timerTargetBox",
                               "previewButton", "panelToggle"};
    // The map is indexed by name, so operator[] creates each Growth on first use and the second
    // loop fills the same entries.
    std::map<QString, Growth> growth;
    for (const QString& name : names)
        growth[name].before = child(name)->geometry();
    // From 684x590 to 1300x900 the window gains 616 pixels of width and 310 of height; the message
    // box and the page list must take all 310.
    window->resize(1300, 900);
    // processEvents lets the layout act on the resize before the geometries are read again.
    QApplication::processEvents();
    for (const QString& name : names)
        growth[name].after = child(name)->geometry();

    EXPECT_GE(growth["messageEdit"].wider(), 550);
    EXPECT_EQ(growth["messageEdit"].taller(), 310);
    // The page list grows only downward, so its whole share of the extra width goes elsewhere.
    EXPECT_EQ(growth["pageList"].wider(), 0);
    EXPECT_EQ(growth["pageList"].taller(), 310);
    EXPECT_GE(growth["linkTextEdit1"].wider(), 450) << "link text boxes take most of the width";
    // The drop-down is capped absolutely rather than by growth, so the link text box beside it
    // takes the rest of the row.
    EXPECT_LE(growth["linkTargetBox1"].after.width(), 200);
    for (const char* name : {"linkTextEdit1", "linkTargetBox1"})
        EXPECT_EQ(growth[name].taller(), 0) << name;
    for (const char* name : {"titleEdit", "widthEdit", "timerSecondsEdit", "timerTargetBox", "previewButton",
                             "panelToggle"})
        EXPECT_EQ(growth[name].after.size(), growth[name].before.size()) << name << " keeps its size";
    // The buttons stay below the message's column, the toggle at its right.
    EXPECT_EQ(growth["panelToggle"].after.right() - growth["messageEdit"].after.right(),
              growth["panelToggle"].before.right() - growth["messageEdit"].before.right());

    // A request below the minimum is clamped by Qt to minimumSize, so the window stays at the
    // default size.
    window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(684, 590)) << "no smaller than the default size";
}

TEST_F(WindowLayoutTest, LabelsCarryTheirTextsAndFonts)
{
    open();
    struct LabelCase {
        const char* name;
        const char* text;
        int pixelSize;
        bool bold;
    };
    // Each entry gives the object name, the exact text, the pixel size and whether the font is
    // bold; a null text means only that some text is present.
    const LabelCase labels[] = {
        {"titleLabel", "タイトル", 16, true}, {"windowSizeLabel", "ウインドウ", 16, true},
        {"widthLabel", "横", 16, true},     {"heightLabel", "縦", 16, true},
        {"pagesLabel", "ページ", 16, true},   {"messageLabel", "メッセージ", 16, true},
        {"linksLabel", "リンク", 16, true},  {"timerLabel", "タイマー", 16, true},
        {"productLabel", "QOR Maker", 19, true}, {"makerLabel", "Quandrel", 12, false},
        {"teamLabel", nullptr, 12, false},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = window->findChild<QLabel*>(QLatin1String(c.name));
        ASSERT_NE(label, nullptr);
        if (c.text)
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        else
            EXPECT_FALSE(label->text().isEmpty());
        // QFont::pixelSize() returns -1 for a font sized in points, so these labels must have
        // their size set in pixels.
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(label->font().bold(), c.bold);
        EXPECT_EQ(label->font().family(), "IPAPGothic");
    }
}

// The headings are navy on the usual light background and take the theme's
// text colour where navy would not read (a dark or high-contrast theme).
TEST_F(WindowLayoutTest, HeadingsStayReadableOnADarkTheme)
{
    open();
    auto* heading = window->findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_NE(heading, nullptr);
    // Under the starting palette the heading colour is the fixed navy, and teamLabel has its own
    // teal.
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("teamLabel"))->palette().color(QPalette::WindowText),
              QColor(0, 128, 128));
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::yellow);
    // The dark palette changes only Window and WindowText, so the headings pass only if they
    // follow the theme's text colour instead of keeping navy.
    QApplication::setPalette(dark);
    QApplication::processEvents();
    for (const char* name : {"titleLabel", "messageLabel", "productLabel"}) {
        auto* label = window->findChild<QLabel*>(QLatin1String(name));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::yellow)) << name;
    }
    // The application palette is shared by the whole process, so it is put back before the navy is
    // checked again.
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

// Whether `image` holds two rows and two columns next to each other, each
// with a run of at least `run` pixels in `colour`: a frame two pixels wide.
bool HasTwoPixelFrame(const QImage& image, const QColor& colour, int run)
{
    // longest returns the longest unbroken run of exactly `colour` along one row (rows true) or
    // one column. For example, colours C C X C C C give 3, because any other pixel resets the
    // count.
    const auto longest = [&](bool rows, int line) {
        int best = 0;
        int current = 0;
        for (int i = 0; i < (rows ? image.width() : image.height()); ++i) {
            const QColor pixel = rows ? image.pixelColor(i, line) : image.pixelColor(line, i);
            // The comparison is exact, so a blended or anti-aliased pixel breaks a run.
            current = pixel == colour ? current + 1 : 0;
            best = std::max(best, current);
        }
        return best;
    };
    const auto twoNextToEachOther = [&](bool rows) {
        // Looks at each pair of neighbouring lines; stopping at line + 1 < count keeps line + 1
        // inside the image.
        for (int line = 0; line + 1 < (rows ? image.height() : image.width()); ++line)
            if (longest(rows, line) >= run && longest(rows, line + 1) >= run)
                return true;
        return false;
    };
    // Both two rows and two columns are required, so a double underline alone does not count as a
    // frame.
    return twoNextToEachOther(true) && twoNextToEachOther(false);
}

// The focused control shows a frame two pixels wide that stands out 3:1, the
// message box and the page list too; without the focus there is none.
TEST_F(WindowLayoutTest, TheFocusedControlHasAPlainFrame)
{
    open();
    window->show();
    // The window is made active so that focus is real and the style draws its focus indication.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QColor colour = FocusFrameColour(window->palette());
    // The frame colour comes from the palette and must contrast at least 3:1 with the window
    // background.
    EXPECT_GE(ContrastRatio(colour, window->palette().color(QPalette::Window)), 3.0);
    for (const char* name : {"titleEdit", "messageEdit", "pageList", "linkTargetBox1", "previewButton",
                             "linkStyleButton1", "timerSecondsEdit"}) {
        SCOPED_TRACE(name);
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr);
        // A run of half the shorter side is required. For example, a box 24 pixels high needs runs
        // of 12, which a frame drawn around it has and scattered pixels do not.
        const int run = std::min(control->width(), control->height()) / 2;
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        // With what lies just around it, where the frame of a box that scrolls is drawn.
        const QRect around(control->mapTo(window.get(), QPoint(-3, -3)), control->size() + QSize(6, 6));
        EXPECT_TRUE(HasTwoPixelFrame(window->grab(around).toImage(), colour, run));
        // Focus moves to another edit box; titleEdit hands it to widthEdit because it cannot move
        // focus to itself.
        window->findChild<QWidget*>(QLatin1String(name) == QLatin1String("titleEdit") ? QStringLiteral("widthEdit") : QStringLiteral("titleEdit"))->setFocus();
        QApplication::processEvents();
        // The same area and run must now fail, which shows that the frame comes from focus and not
        // from the control's normal look.
        EXPECT_FALSE(HasTwoPixelFrame(window->grab(around).toImage(), colour, run));
    }
}

// On a dark window where the boxes are as dark, the unfocused edit boxes,
// drop-downs and radio buttons still show their edges, 3:1 against the
// window; on the usual light grey the style's own edges stay.
TEST_F(WindowLayoutTest, BoxesShowTheirEdgesOnADarkWindow)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // An invalid EdgeColour under the light palette means the window adds no edge colour of its
    // own there.
    EXPECT_FALSE(EdgeColour(window->palette()).isValid()) << "the light look keeps the style's edges";
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Window, box and button backgrounds are all black, so a box's border can only show through a
    // lighter edge colour.
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    QApplication::setPalette(dark);
    QApplication::processEvents();
    // standsOut returns the highest contrast against black of any pixel in the area. It starts at
    // 1.0, the ratio of a colour with itself, so an all-black area gives 1.0.
    const auto standsOut = [](const QImage& image, const QRect& area) {
        double best = 1.0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), Qt::black));
        return best;
    };
    for (const char* name : {"titleEdit", "linkTextEdit2", "linkTargetBox1", "timerTargetBox"}) {
        auto* box = window->findChild<QWidget*>(QLatin1String(name));
        const QImage image = box->grab().toImage();
        // A 1x1 area in column 0 at half the height picks the left edge pixel. For example, a
        // 100x24 grab gives pixel (0,12); the top check below gives (50,0).
        EXPECT_GE(standsOut(image, QRect(0, image.height() / 2, 1, 1)), 3.0) << name << " left edge";
        EXPECT_GE(standsOut(image, QRect(image.width() / 2, 0, 1, 1)), 3.0) << name << " top edge";
    }
    auto* unchecked = window->findChild<QRadioButton*>(QStringLiteral("linkStyleButton2"));
    // The indicator width from the style bounds the leftmost columns, where the radio button's
    // ring is drawn.
    const int indicator = unchecked->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, unchecked);
    const QImage image = unchecked->grab().toImage();
    EXPECT_GE(standsOut(image, QRect(0, 0, indicator, image.height())), 3.0) << "the radio button's ring";
    QApplication::setPalette(light);
    QApplication::processEvents();
}

TEST_F(WindowLayoutTest, InitialValuesAndRanges)
{
    open();
    EXPECT_EQ(widthEdit()->text(), "300");
    EXPECT_EQ(heightEdit()->text(), "300");
    // An empty timer field is how a value of 0 is shown, as the spinner cases below also show.
    EXPECT_EQ(timerSecondsEdit()->text(), "");
    EXPECT_EQ(timerSecondsSpinner()->minimum(), 0);
    EXPECT_EQ(timerSecondsSpinner()->maximum(), 300);
    EXPECT_EQ(widthSpinner()->minimum(), 100);
    EXPECT_EQ(heightSpinner()->maximum(), 2000);
    EXPECT_EQ(previewButton()->text(), "プレビュー");
    EXPECT_EQ(panelToggle()->text(), ">>");
    EXPECT_TRUE(linkStyleButton(0)->isChecked());
    EXPECT_EQ(linkStyleButton(2)->text(), "横( | )");
    // The timer drop-down has 100 entries and each link drop-down has 99; the last timer entry's
    // text is checked exactly.
    EXPECT_EQ(timerTargetBox()->count(), 100);
    EXPECT_EQ(timerTargetBox()->itemText(99), "100 閉じる");
    EXPECT_EQ(linkTargetBox(0)->count(), 99);
    EXPECT_EQ(window->focusWidget(), pageList());
    for (QLineEdit* edit : {linkTextEdit(0), titleEdit(), timerSecondsEdit()})
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max()) << "edit boxes have no length limit";
}

TEST_F(WindowLayoutTest, TabOrderFollowsTheLayout)
{
    open();
    const QStringList order = {"titleEdit",      "widthEdit",      "heightEdit",       "pageList",
                               "messageEdit",    "linkStyleButton1", "linkTextEdit1",  "linkTargetBox1",
                               "linkTextEdit2",  "linkTargetBox2", "linkTextEdit3",    "linkTargetBox3",
                               "linkTextEdit4",  "linkTargetBox4", "linkTextEdit5",    "linkTargetBox5",
                               "timerSecondsEdit", "timerTargetBox", "previewButton",  "panelToggle"};
    QStringList seen;
    // Walks the focus chain from titleEdit all the way round to it again, keeping only listed
    // names in the order met, so unlisted widgets in the chain are ignored.
    QWidget* widget = titleEdit();
    do {
        if (order.contains(widget->objectName()))
            seen.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != titleEdit());
    EXPECT_EQ(seen, order);
    // The spinners take no focus, so Tab goes straight from one edit box to the next.
    for (NumberStepper* spinner : {timerSecondsSpinner(), widthSpinner(), heightSpinner()})
        EXPECT_EQ(spinner->focusPolicy(), Qt::NoFocus);
}

// Each field says what it is, and Alt with its heading's key focuses it.
TEST_F(WindowLayoutTest, FieldsAreNamedAndTheirHeadingsKeysFocusThem)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    struct Field {
        const char* name;
        const char* accessibleName;
        // Qt::Key(0) marks a field that is not reached by an Alt key of its own; the loop skips
        // the key press for it.
        Qt::Key key;  // with Alt; 0: none of its own
    };
    const Field fields[] = {
        {"titleEdit", "タイトル", Qt::Key_I},           {"widthEdit", "ウインドウの横", Qt::Key_W},
        {"heightEdit", "ウインドウの縦", Qt::Key_V},      {"pageList", "ページ一覧", Qt::Key_P},
        {"messageEdit", "メッセージ", Qt::Key_M},        {"linkStyleGroup", "リンクの並べ方", Qt::Key(0)},
        {"linkTextEdit1", "リンク1の文字", Qt::Key_L},    {"linkTargetBox1", "リンク1の行き先", Qt::Key(0)},
        {"linkTextEdit5", "リンク5の文字", Qt::Key(0)},   {"linkTargetBox5", "リンク5の行き先", Qt::Key(0)},
        {"timerSecondsEdit", "タイマーの秒数", Qt::Key_R}, {"timerTargetBox", "タイマーの行き先", Qt::Key(0)},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        auto* widget = window->findChild<QWidget*>(QLatin1String(field.name));
        ASSERT_NE(widget, nullptr);
        // As a screen reader gets it: a drop-down too, whose entry is its value.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(field.accessibleName));
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // For a drop-down, its accessible value must equal the entry shown.
            EXPECT_EQ(accessible->text(QAccessible::Value), box->currentText());
        }
        if (field.key == 0)
            continue;
        // The Alt press goes to the window, not to the field, so focus can only reach the field
        // through its heading's mnemonic.
        QTest::keyClick(window.get(), field.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), widget);
    }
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
        {"newAction", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {"openAction", "開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"saveAction", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false},  // nothing to save yet
        {"saveAsAction", "名前を付けて保存", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true},
        {"exportAction", "HTML書き出し", {}, true},
        {"exitAction", "終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {"undoAction", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"redoAction", "やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
        {"cutAction", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), false},
        {"copyAction", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), false},
        {"pasteAction", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"clearPageAction", "ページ消去(&L)", {}, false},
        {"insertPageAction", "ページ挿入(&I)", {}, false},
        {"deletePageAction", "ページ削除(&D)", {}, false},
        {"copyPageAction", "ページコピー(&Y)", {}, false},
        {"pastePageAction", "ページ貼り付け(&A)", {}, false},
        {"filePanelAction", "ファイルパネル(&P)", QKeySequence(Qt::Key_F9), true},
        {"storyCheckAction", "ストーリーの検査", QKeySequence(Qt::Key_F7), true},
        {"previewFromPageAction", "このページからプレビュー", {}, true},
        {"storyMapAction", "ストーリーマップ", QKeySequence(Qt::Key_F8), true},
        {"helpAction", "ヘルプ", QKeySequence(Qt::Key_F1), true},
        {"aboutAction", "QOR Maker について", {}, true},
        {"findReplaceAction", "検索と置換...", QKeySequence(Qt::CTRL | Qt::Key_F), true},
    };
    // Each action is found by object name; an empty QKeySequence in the table means that it has no
    // shortcut.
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
    // The last entry in the menu bar must open the help menu, whatever the menus before it are.
    EXPECT_EQ(bar.last()->menu(), menu("helpMenu")) << "the help menu comes last";
}

TEST_F(WindowLayoutTest, PanelToggleShowsAndHidesThePanelAndSaysWhichItDoes)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* panel = child(QStringLiteral("panelFrame"));
    QAction* menuItem = action("filePanelAction");
    EXPECT_EQ(panelToggle()->accessibleName(), "ファイルパネルを開く");
    EXPECT_FALSE(menuItem->isChecked());
    // The toggle, the Tools menu's item and its key F9 each do the same. (How
    // far the window grows is checked on a real screen: this one is 800 wide.)
    enum By { Toggle, MenuItem, Key };
    // The sequence opens and closes by toggle, opens by menu item, closes and opens by F9, then
    // closes by menu item, so every way both opens and closes, and the panel ends hidden.
    for (const By by : {Toggle, Toggle, MenuItem, Key, Key, MenuItem}) {
        // The expected state is read before acting: a panel that is hidden now must be shown
        // afterwards.
        const bool shownAfter = panel->isHidden();
        // `by` is printed as its enum value, 0 to 2.
        SCOPED_TRACE(::testing::Message() << "by " << by << (shownAfter ? " opening" : " closing"));
        if (by == Toggle)
            panelToggle()->click();
        else if (by == MenuItem)
            menuItem->trigger();
        else
            QTest::keyClick(window.get(), Qt::Key_F9);
        QApplication::processEvents();
        EXPECT_EQ(panel->isVisible(), shownAfter);
        EXPECT_EQ(panelToggle()->text(), shownAfter ? "<<" : ">>");
        EXPECT_EQ(panelToggle()->accessibleName(), shownAfter ? "ファイルパネルを閉じる" : "ファイルパネルを開く");
        EXPECT_EQ(menuItem->isChecked(), shownAfter);
        // Opening or closing the panel must never change the window's height.
        EXPECT_EQ(window->height(), 590);
    }
    // The panel's controls lie in it where they always were.
    panelToggle()->click();
    QApplication::processEvents();
    window->resize(1020, 590);
    QApplication::processEvents();
    const QWidget* client = window->centralWidget();
    // The panel's rectangle is mapped from its parent into the central widget's coordinates so it
    // can be compared with one fixed rectangle.
    EXPECT_EQ(panel->geometry().translated(panel->parentWidget()->mapTo(client, QPoint(0, 0))),
              QRect(678, 8, 329, 529));
}

TEST_F(WindowLayoutTest, EditActionsFollowTheFocusedBox)
{
    open();
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    messageEdit()->setPlainText(QStringLiteral("hello"));
    pageList()->setFocus();
    // Emitting aboutToShow makes the window refresh the edit actions without actually opening the
    // menu.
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
    // Paste is enabled here because the clipboard still holds "clip" from the start of the test.
    EXPECT_TRUE(action("pasteAction")->isEnabled());

    QApplication::clipboard()->clear();
    emit menu("editMenu")->aboutToShow();
    // After the clipboard is cleared, paste is disabled again even though the message box still
    // has focus.
    EXPECT_FALSE(action("pasteAction")->isEnabled());

    linkTextEdit(0)->setFocus();
    // Typed text leaves the cursor at its end with nothing selected, so cut stays disabled.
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
    // Traced cases: 299 plus 3 stops at the maximum 300; 2 minus 5 stops at 0, which shows empty;
    // 101 minus 4 stops at 100; 999 plus 1 shows as "1,000"; and "1,999" is read with its comma,
    // so plus 4 stops at 2,000.
    const Case cases[] = {
        {timerSecondsSpinner(), "299", 3, "300"},
        {timerSecondsSpinner(), "2", -5, ""},  // 0 shows as an empty timer field
        {widthSpinner(), "101", -4, "100"},
        {widthSpinner(), "999", 1, "1,000"},
        {heightSpinner(), "1,999", 4, "2,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Keys go to the spinner's buddy edit box, which is where Up and Down step the value.
        QLineEdit* box = c.spinner->buddy();
        box->setText(QString::fromUtf8(c.typed));
        // The sign of steps picks the key, and its magnitude gives the number of presses.
        const int key = c.steps > 0 ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < std::abs(c.steps); ++i)
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    }
    widthEdit()->setText(QStringLiteral("5000"));
    // Text beyond the range moves the spinner's position to the bound: 5000 gives 2000, and empty
    // text gives the minimum 100.
    EXPECT_EQ(widthSpinner()->position(), 2000);
    widthEdit()->setText(QString());
    EXPECT_EQ(widthSpinner()->position(), 100);
}

// ErrorBoxText adds a full stop when the last character sorts after '.'. A message already ending
// in '.', one ending in ')', which sorts before it, and an empty message are left unchanged.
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
