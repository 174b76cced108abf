// The Tools menu's story map on the real window: one reused non-modal
// window, a click on a page's box shows that page, and edits redraw the map
// only after the author stops typing.
#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "map/map_scene.h"
#include "map/story_map_window.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

class StoryMapCommandTest : public WindowTest {
protected:
    void SetUp() override
    {
        Story story;
        story.pages[0].message = "start";
        story.pages[0].links[0] = {"go", 2};
        story.pages[0].links[1] = {"nowhere", 12};
        story.pages[1].message = "two";
        story.pages[1].links[0] = {"back", 1};
        open({QString::fromStdString(writeStory(QStringLiteral("story.qor"), story))});
        action("storyMapAction")->trigger();
        map = window->findChild<StoryMapWindow*>();
        ASSERT_NE(map, nullptr);
    }

    QStringList nodeIds() const
    {
        QStringList ids;
        for (const MapNode& node : map->shownMap().nodes)
            ids.append(QString::fromStdString(node.id));
        return ids;
    }

    QGraphicsItem* pageItem(int pageNumber) const
    {
        for (QGraphicsItem* item : map->Scene->items()) {
            if (item->data(MapPageKey).isValid() && item->data(MapPageKey).toInt() == pageNumber)
                return item;
        }
        return nullptr;
    }

    StoryMapWindow* map = nullptr;
};

TEST_F(StoryMapCommandTest, OpensOneNonModalWindowWithThePagesOfTheStory)
{
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(map->isModal());
    EXPECT_EQ(map->windowTitle(), QStringLiteral("ストーリーマップ"));
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p12"}));
    EXPECT_EQ(map->shownMap().edges.size(), 3u);

    action("storyMapAction")->trigger();
    EXPECT_EQ(window->findChildren<StoryMapWindow*>().size(), 1);
}

TEST_F(StoryMapCommandTest, ClickOnAPageBoxShowsThatPageInTheEditor)
{
    QGraphicsItem* item = pageItem(2);
    ASSERT_NE(item, nullptr);
    map->View->ensureVisible(item);
    const QPoint at = map->View->mapFromScene(item->sceneBoundingRect().center());
    QTest::mouseClick(map->View->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(messageEdit()->toPlainText(), QStringLiteral("two"));

    // The empty page a link leads to can be opened to be written.
    item = pageItem(12);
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
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p12"}));

    window->showPage(0);
    linkTextEdit(2)->setText(QStringLiteral("third"));
    linkTargetBox(2)->setCurrentIndex(2);  // page 3
    QTRY_VERIFY_WITH_TIMEOUT(!map->RedrawTimer->isActive(), 3000);
    EXPECT_EQ(nodeIds(), (QStringList{"p01", "p02", "p03", "p12"}));
    EXPECT_EQ(map->shownMap().edges.size(), 4u);
}

TEST_F(StoryMapCommandTest, ZoomKeysScaleTheView)
{
    const double before = map->View->transform().m11();
    QTest::keyClick(map->View, Qt::Key_Plus);
    EXPECT_GT(map->View->transform().m11(), before);
    QTest::keyClick(map->View, Qt::Key_Minus);
    QTest::keyClick(map->View, Qt::Key_Minus);
    EXPECT_LT(map->View->transform().m11(), before);
}

} // namespace
} // namespace qor::testing
