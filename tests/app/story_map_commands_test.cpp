// The Tools menu's story map on the real window: a dock beside the editor
// that F8 shows and hides and a restart brings back, a click on a page's box
// shows that page, and edits redraw the map only after the author stops typing.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QScreen>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/find_window.h"
#include "map/map_scene.h"
#include "platform/file_reading.h"
#include "map/story_map_window.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

class StoryMapCommandTest : public WindowTest {
protected:
    // Page 1 links to page 2 and to the empty page 12, and page 2 links back to page 1.
    void SetUp() override
    {
        Story story;
        story.pages[0].message = "start";
        story.pages[0].links[0] = {"go", 2};
        story.pages[0].links[1] = {"nowhere", 12};
        story.pages[1].message = "two";
        story.pages[1].links[0] = {"back", 1};
        open({QString::fromStdString(writeStory(QStringLiteral("story.qor"), story))});
        // The window is shown before the map is opened, because a map is laid out only once the
        // window is on screen.
        window->show();
        action("storyMapAction")->trigger();
        map = window->findChild<StoryMapWindow*>();
        ASSERT_NE(map, nullptr);
    }

    QDockWidget* dock() const { return window->findChild<QDockWidget*>(QStringLiteral("storyMapDock")); }

    // Node ids are "p" plus the two-digit page number, as "p01".
    QStringList nodeIds() const
    {
        QStringList ids;
        for (const MapNode& node : map->shownMap().nodes)
            ids.append(QString::fromStdString(node.id));
        return ids;
    }

    // Only page boxes carry a page number under MapPageKey, so arrows and texts are skipped. The
    // result is null when no box has the number.
    QGraphicsItem* pageItem(int pageNumber) const
    {
        for (QGraphicsItem* item : map->Scene->items()) {
            if (item->data(MapPageKey).isValid() && item->data(MapPageKey).toInt() == pageNumber)
                return item;
        }
        return nullptr;
    }

    // A press on `from` (scene), a move and a release on `to`, as a mouse drags.
    void drag(QPointF from, QPointF to) const
    {
        // Both ends are scrolled into view first; otherwise mapFromScene could give points outside
        // the viewport and the events would miss.
        map->View->ensureVisible(QRectF(from, to).normalized(), 10, 10);
        QWidget* viewport = map->View->viewport();
        const QPoint start = map->View->mapFromScene(from);
        const QPoint end = map->View->mapFromScene(to);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Moving through the midpoint before the end gives the view a real move away from the
        // press point before the release.
        QTest::mouseMove(viewport, (start + end) / 2);
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    }

    QPointF centreOf(int pageNumber) const { return map->pageBox(pageNumber).center(); }

    // A point of the scene with no box and no arrow near it.
    QPointF emptySpace() const
    {
        // A point 60 scene units past the lower-right corner of everything drawn, so no box or
        // arrow is under it.
        const QRectF all = map->Scene->itemsBoundingRect();
        return {all.right() + 60, all.bottom() + 60};
    }

    StoryMapWindow* map = nullptr;
};

// Each edit on the map: the story after it, and one undo giving back every byte.
TEST_F(StoryMapCommandTest, EditsOnTheMapAreStepsOfTheStorysHistory)
{
    const std::string to3 = "03 \x82\xD6";  // "03 へ"
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void(Story&)> expect;
    };
    // The cases run in order on one document, and each is undone before the next. Each expect
    // edits a copy of the story taken before the act. Between the shown cases, the arrow-head case
    // drags the head of page 1's first arrow onto page 12, retargeting that link.
    const Case cases[] = {
        {"a drag from a page onto another, the link text typed",
         [this] {
             // The drag from page 2 to page 1 opens an editor for the new link's text. The link
             // lands in page 2's first free slot, index 1.
             drag(centreOf(2), centreOf(1));
             ASSERT_NE(map->linkTextEditor(), nullptr);
             QTest::keyClicks(map->linkTextEditor(), QStringLiteral("Again"));
             QTest::keyClick(map->linkTextEditor(), Qt::Key_Return);
         },
         [](Story& s) { s.pages[1].links[1] = {"Again", 1}; }},
        {"a drag onto another page, Escape takes the default text",
         [this] {
             drag(centreOf(1), centreOf(2));
             ASSERT_NE(map->linkTextEditor(), nullptr);
             // Escape keeps the default text. Page 1's slots 0 and 1 are taken, so the link lands
             // in slot 2.
             QTest::keyClick(map->linkTextEditor(), Qt::Key_Escape);
         },
         [](Story& s) { s.pages[0].links[2] = {"02 \x82\xD6", 2}; }},
        {"a drag onto empty space makes the first free page, linked",
         [this] { drag(centreOf(2), emptySpace()); },
         [&](Story& s) {
             // The first free page is page 3 (index 2). It gets the default message, and page 2's
             // new link to it gets the default text.
             s.pages[2].message = "\x90\x56\x82\xB5\x82\xA2\x83\x79\x81\x5B\x83\x57";  // 新しいページ
             s.pages[1].links[1] = {to3, 3};
         }},
        {"an arrow's head dragged onto another page",
         [this] { drag(*map->arrowHead(1, 0), centreOf(12)); },
         [](Story& s) { s.pages[0].links[0].target = 12; }},
        {"an arrow chosen and deleted",
         [this] {
             // arrowHead(1, 1) is the head of page 1's second arrow. A click chooses it, and
             // Delete resets that slot to an empty Link.
             const QPoint head = map->View->mapFromScene(*map->arrowHead(1, 1));
             QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, head);
             QTest::keyClick(map->View, Qt::Key_Delete);
         },
         [](Story& s) { s.pages[0].links[1] = Link{}; }},
        {"a double-click on empty space makes a new page",
         [this] {
             // A double-click on empty space makes a page at the first free index, 2, with no link
             // to it.
             QTest::mouseDClick(map->View->viewport(), Qt::LeftButton, {},
                                map->View->mapFromScene(emptySpace()));
         },
         [](Story& s) { s.pages[2].message = "\x90\x56\x82\xB5\x82\xA2\x83\x79\x81\x5B\x83\x57"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Story before = window->document().story();
        const std::string bytes = window->document().fileBytes();
        // Refresh redraws the map from the story as the previous undo left it, so box and arrow
        // positions are current.
        map->Refresh();
        c.act();
        Story expected = before;
        c.expect(expected);
        EXPECT_EQ(window->document().story(), expected);
        action("undoAction")->trigger();
        // The undo must restore the exact file bytes, not just a story that compares equal.
        EXPECT_EQ(window->document().fileBytes(), bytes);
    }
}

TEST_F(StoryMapCommandTest, RefusedMapEditsChangeNothingAndSayWhy)
{
    Story story = window->document().story();
    // Filling all LinkCount slots of page 2 leaves no room for another link. replaceStory makes
    // this one step of the history.
    for (int slot = 0; slot < LinkCount; ++slot)
        story.pages[1].links[static_cast<std::size_t>(slot)] = {"full", 1};
    window->document().replaceStory(story, QStringLiteral("fill"), 1);
    map->Refresh();
    const std::string bytes = window->document().fileBytes();
    drag(centreOf(2), centreOf(1));
    // A refused link opens no text editor.
    EXPECT_EQ(map->linkTextEditor(), nullptr);
    drag(centreOf(2), emptySpace());
    EXPECT_EQ(window->document().fileBytes(), bytes);
    // Both refused drags show one message each. The first message says all of page 2's links are
    // in use.
    ASSERT_EQ(interaction.calls.size(), 2u);
    EXPECT_EQ(interaction.calls[0].text, QStringLiteral("2 ページのリンクは 5 つとも使われています"));

    // A page chosen and deleted asks first, as the Edit menu does; No keeps it.
    QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, map->View->mapFromScene(centreOf(2)));
    // Assigning replaces the answer queue. No declines the delete, so the bytes stay the same.
    interaction.yesNoCancelAnswers = {Interaction::Answer::No};
    QTest::keyClick(map->View, Qt::Key_Delete);
    EXPECT_EQ(window->document().fileBytes(), bytes);
    EXPECT_EQ(interaction.calls.back().kind, "yesnocancel");
}

TEST_F(StoryMapCommandTest, EveryBoxAndArrowIsAnAccessibleObjectWithItsPlace)
{
    // Boxes are exposed with the Button role and arrows with the Link role; other children are
    // skipped.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(map->View);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("ストーリーマップ"));
    QStringList names;
    QRect two;
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* child = view->child(i);
        if (child->role() != QAccessible::Button && child->role() != QAccessible::Link)
            continue;
        names.append(child->text(QAccessible::Name));
        // The accessible rect of page 2's box is kept to compare with where the box is drawn.
        if (names.back() == QStringLiteral("2 ページ: two"))
            two = child->rect();
    }
    // Sorted because the test does not fix the order of the children.
    names.sort();
    EXPECT_EQ(names, (QStringList{"1 ページ: start", "1 ページのリンク1 → 2 ページ", "1 ページのリンク2 → 12 ページ",
                                  "12 ページ (中身なし)", "2 ページ: two", "2 ページのリンク1 → 1 ページ"}));
    map->View->ensureVisible(map->pageBox(2));
    // The accessible rect is in screen coordinates, so the box centre is mapped from scene to
    // viewport to global before the check.
    const QPoint centre = map->View->viewport()->mapToGlobal(map->View->mapFromScene(centreOf(2)));
    EXPECT_TRUE(two.contains(centre)) << "the box's place on screen";
}

TEST_F(StoryMapCommandTest, TheMapIsSavedAsPngOrSvgAndAFailedWriteSaysSo)
{
    struct Case {
        const char* name;
        std::string magic;
    };
    // The file's extension picks the format, checked by the opening bytes: the PNG signature, or
    // an XML declaration followed by an svg element.
    for (const Case& c : {Case{"map.png", "\x89PNG\r\n"}, Case{"map.svg", "<?xml"}}) {
        SCOPED_TRACE(c.name);
        // Each save takes its own file answer; the file does not exist yet, so no replace question
        // is asked.
        interaction.fileAnswers = {dir.filePath(QString::fromLatin1(c.name))};
        map->SaveImageButton->click();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(dir.filePath(QString::fromLatin1(c.name)).toStdString(), bytes));
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        if (c.magic == "<?xml") {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
        }
    }
    // A folder where the file must go: the error names the file, nothing else changes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    interaction.fileAnswers = {dir.filePath(QStringLiteral("taken.png"))};
    // A folder already holds the chosen name. The queued Yes for the replace question lets the
    // save reach the write, which fails and names the file.
    interaction.replaceAnswers = {true};
    map->SaveImageButton->click();
    ASSERT_FALSE(interaction.calls.empty());
    EXPECT_EQ(interaction.calls.back().kind, "error");
    EXPECT_TRUE(interaction.calls.back().text.contains(QStringLiteral("taken.png")));
}

TEST_F(StoryMapCommandTest, LinkTextsStandOnTheArrowsOfAMapThatIsNotCrowded)
{
    // Every QGraphicsSimpleTextItem in the scene, sorted. Here these are exactly the link texts.
    const auto texts = [this] {
        QStringList shown;
        for (QGraphicsItem* item : map->Scene->items()) {
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                shown.append(text->text());
        }
        shown.sort();
        return shown;
    };
    // The box starts checked with the three link texts shown, and unchecking it removes them all.
    EXPECT_TRUE(map->LinkTextsBox->isChecked());
    EXPECT_EQ(texts(), (QStringList{"back", "go", "nowhere"}));
    map->LinkTextsBox->click();
    EXPECT_EQ(texts(), QStringList());
}

TEST_F(StoryMapCommandTest, ThePagesTheFindWindowMatchesAreMarkedWhileItIsOpen)
{
    action("findReplaceAction")->trigger();
    auto* finder = window->findChild<FindWindow*>();
    ASSERT_NE(finder, nullptr);
    // "t" matches page 1 ("start") and page 2 ("two"), so both are marked. Hiding the find window
    // clears the marks.
    finder->findChild<QLineEdit*>(QStringLiteral("patternEdit"))->setText(QStringLiteral("t"));
    finder->search();
    EXPECT_EQ(map->View->markedPages(), (QList<int>{1, 2}));  // "start", "two"
    finder->hide();
    EXPECT_TRUE(map->View->markedPages().isEmpty());
}

TEST_F(StoryMapCommandTest, TheKeyboardWalksPagesAndArrows)
{
    map->View->setFocus();
    // Down with nothing chosen picks page 1. choice().page counts from one, and an empty slot
    // means the box itself rather than an arrow.
    QTest::keyClick(map->View, Qt::Key_Down);  // nothing chosen: page 1
    EXPECT_EQ(map->View->choice(), (MapChoice{1, std::nullopt}));
    // Tab walks the chosen page's arrows. Page 1 has two, so the third Tab returns to its box.
    QTest::keyClick(map->View, Qt::Key_Tab);
    EXPECT_EQ(map->View->choice().page, 1);
    EXPECT_TRUE(map->View->choice().slot.has_value());
    QTest::keyClick(map->View, Qt::Key_Tab);
    QTest::keyClick(map->View, Qt::Key_Tab);  // two arrows, then the page again
    EXPECT_EQ(map->View->choice(), (MapChoice{1, std::nullopt}));
    // Which page lies below depends on the layout, so only a change of page is checked.
    QTest::keyClick(map->View, Qt::Key_Down);
    EXPECT_NE(map->View->choice().page, 1);
    const int below = map->View->choice().page;
    // Return shows the chosen page in the editor. currentPage is zero-based, hence below - 1.
    QTest::keyClick(map->View, Qt::Key_Return);
    EXPECT_EQ(window->currentPage(), below - 1);

    // Escape puts the map's dock away.
    QTest::keyClick(map->View, Qt::Key_Escape);
    EXPECT_FALSE(dock()->isVisible());
    EXPECT_FALSE(action("storyMapAction")->isChecked());
}

TEST_F(StoryMapCommandTest, F8ShowsAndHidesTheMapDockBesideTheEditor)
{
    ASSERT_NE(dock(), nullptr);
    EXPECT_TRUE(dock()->isVisible());
    // A newly opened map docks on the right.
    EXPECT_EQ(window->dockWidgetArea(dock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(dock()->windowTitle(), QStringLiteral("ストーリーマップ"));
    EXPECT_EQ(dock()->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                          QDockWidget::DockWidgetFloatable);
    EXPECT_EQ(action("storyMapAction")->text(), QStringLiteral("ストーリーマップ"));
    // Pages 1, 2 and 12 become nodes, and each of the three links becomes an edge.
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p12"}));
    EXPECT_EQ(map->shownMap().edges.size(), 3u);

    // The key, as the author presses it in the page fields; the item's check follows the dock.
    for (const bool shown : {false, true, false}) {
        // The window is made active before each key, so that the shortcut is delivered to it.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(messageEdit(), Qt::Key_F8);
        EXPECT_EQ(dock()->isVisible(), shown);
        EXPECT_EQ(action("storyMapAction")->isChecked(), shown);
    }
    // Showing or closing the dock directly also updates the item's check. Only one map widget ever
    // exists.
    dock()->show();  // the dock's own title bar button the other way round
    EXPECT_TRUE(action("storyMapAction")->isChecked());
    dock()->close();
    EXPECT_FALSE(action("storyMapAction")->isChecked());
    EXPECT_EQ(window->findChildren<StoryMapWindow*>().size(), 1);
}

// Open or closed, and on which side, as the author left it; a map open at the
// last exit is laid out only once the window is on screen.
TEST_F(StoryMapCommandTest, TheDocksPlaceComesBackAfterARestart)
{
    struct Case {
        const char* what;
        std::function<void(QDockWidget*)> leave;
        bool open;
        Qt::DockWidgetArea area;
        bool floating = false;
    };
    // The cases run in order in one test. Each closes the window (the story is unmodified, so
    // nothing is asked), and open() builds a new window that restores the dock as it was left. The
    // floating case expects the left area that the previous case left.
    const Case cases[] = {
        {"closed", [](QDockWidget* d) { d->close(); }, false, Qt::RightDockWidgetArea},
        {"open on the right", [](QDockWidget* d) { d->show(); }, true, Qt::RightDockWidgetArea},
        {"open on the left", [this](QDockWidget* d) { window->addDockWidget(Qt::LeftDockWidgetArea, d); d->show(); },
         true, Qt::LeftDockWidgetArea},
        // Left on a larger screen: it comes back inside this one.
        {"floating off the screen",
         [](QDockWidget* d) {
             d->setFloating(true);
             // A position beyond the screen's area, as if the dock had been left on a larger
             // screen.
             d->setGeometry(5000, 4000, 500, 400);
             d->show();
         },
         true, Qt::LeftDockWidgetArea, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave(dock());
        // The close must succeed, or no fresh window would be opened.
        ASSERT_TRUE(window->close());
        open();
        // Right after open(), before the window shows, no map widget exists yet.
        EXPECT_EQ(window->findChild<StoryMapWindow*>(), nullptr) << "nothing is laid out before the window shows";
        window->show();
        EXPECT_EQ(dock()->isVisible(), c.open);
        EXPECT_EQ(action("storyMapAction")->isChecked(), c.open);
        EXPECT_EQ(window->dockWidgetArea(dock()), c.area);
        EXPECT_EQ(dock()->isFloating(), c.floating);
        if (c.floating) {
            // The restored floating dock must lie wholly inside its screen's available area.
            EXPECT_TRUE(dock()->screen()->availableGeometry().contains(dock()->geometry()))
                    << dock()->x() << "," << dock()->y();
        }
        if (c.open) {
            // The map may be laid out after show() returns, so the test waits until it is visible.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const auto* shown = window->findChild<StoryMapWindow*>();
                return shown && shown->isVisible();
            }));
        }
    }
}

TEST_F(StoryMapCommandTest, ClickOnAPageBoxShowsThatPageInTheEditor)
{
    QGraphicsItem* item = pageItem(2);
    ASSERT_NE(item, nullptr);
    map->View->ensureVisible(item);
    const QPoint at = map->View->mapFromScene(item->sceneBoundingRect().center());
    QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, at);
    // Page 2's box shows index 1 and its message.
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("two"));

    // The empty page a link leads to can be opened to be written.
    item = pageItem(12);
    // Page 12 has no content but still has a box, and clicking it shows index 11.
    ASSERT_NE(item, nullptr);
    map->View->ensureVisible(item);
    QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, map->View->mapFromScene(item->sceneBoundingRect().center()));
    EXPECT_EQ(window->currentPage(), 11);
}

TEST_F(StoryMapCommandTest, EditsRedrawTheMapOnlyAfterTypingStops)
{
    window->showPage(2);
    messageEdit()->setPlainText(QStringLiteral("three"));
    // Each change restarts the delay; nothing is laid out while typing goes on.
    EXPECT_TRUE(map->RedrawTimer->isActive());
    // Right after the change the timer runs and the map still shows the old nodes.
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p12"}));

    window->showPage(0);
    linkTextEdit(2)->setText(QStringLiteral("third"));
    // Index 2 in the target box is page 3. Page 1 gains a third link, which brings page 3 onto the
    // map.
    linkTargetBox(2)->setCurrentIndex(2);  // page 3
    // After the delay ends, within a 3000 ms limit, the redraw adds p03 and a fourth edge.
    QTRY_VERIFY_WITH_TIMEOUT(!map->RedrawTimer->isActive(), 3000);
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p03", "p12"}));
    EXPECT_EQ(map->shownMap().edges.size(), 4u);
}

TEST_F(StoryMapCommandTest, ZoomKeysScaleTheView)
{
    // m11 is the horizontal scale factor. One plus enlarges it, and two minuses bring it below the
    // start.
    const double before = map->View->transform().m11();
    QTest::keyClick(map->View, Qt::Key_Plus);
    EXPECT_GT(map->View->transform().m11(), before);
    QTest::keyClick(map->View, Qt::Key_Minus);
    QTest::keyClick(map->View, Qt::Key_Minus);
    EXPECT_LT(map->View->transform().m11(), before);
}

} // namespace
} // namespace qor::testing
