// The story map: which nodes and arrows a story gives, the marks of the story
// check on them, and that Graphviz lays out and draws exactly that graph.
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QProcess>

#include <algorithm>
#include <string>

#include "map/map_dot.h"
#include "map/map_layout.h"
#include "map/map_scene.h"
#include "map/story_map.h"
#include "story/story_check.h"

namespace qor {
namespace {

// The check runs with an empty folder, and its findings set the start, ending and unreachable
// marks on the nodes.
StoryMap MapOf(const Story& story) { return BuildStoryMap(story, CheckStory(story, "")); }

const MapNode& Node(const StoryMap& map, const std::string& id)
{
    const int index = map.findNode(id);
    EXPECT_GE(index, 0) << "no node " << id;
    // A missing node returns this shared default, so the failed EXPECT_GE is reported and the test
    // goes on instead of indexing out of range.
    static const MapNode none;
    return index >= 0 ? map.nodes[index] : none;
}

std::vector<std::string> NodeIds(const StoryMap& map)
{
    std::vector<std::string> ids;
    for (const MapNode& node : map.nodes)
        ids.push_back(node.id);
    return ids;
}

// "p01->p02" for each arrow, in order.
std::vector<std::string> Arrows(const StoryMap& map)
{
    std::vector<std::string> arrows;
    for (const MapEdge& edge : map.edges)
        arrows.push_back(map.nodes[edge.from].id + "->" + map.nodes[edge.to].id);
    return arrows;
}

TEST(StoryMap, LinkToAnEmptyPageIsRedAndEndsAtAMissingNode)
{
    Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"go", 2};   // page 2 has nothing
    // A link with empty text gets no arrow, even though its target page has text.
    story.pages[0].links[1] = {"", 3};     // no text: no arrow
    story.pages[0].links[2] = {"far", 150};
    const StoryMap map = MapOf(story);

    EXPECT_EQ(NodeIds(map), (std::vector<std::string>{"p01", "p02", "p150"}));
    EXPECT_EQ(Arrows(map), (std::vector<std::string>{"p01->p02", "p01->p150"}));
    EXPECT_EQ(Node(map, "p02").kind, MapNodeKind::Missing);
    EXPECT_EQ(Node(map, "p150").kind, MapNodeKind::Missing);
    EXPECT_TRUE(map.edges[0].broken);
    // Slots count from 1: links[0] is slot 1 and links[2] is slot 3, so the skipped empty link
    // still holds its place.
    EXPECT_EQ(map.edges[0].slot, 1);
    EXPECT_EQ(map.edges[1].slot, 3);
    EXPECT_EQ(map.edges[0].tooltip, "go");
}

TEST(StoryMap, TimerOfTwoSecondsOrMoreIsADashedArrowWithItsSeconds)
{
    Story story;
    story.pages[0].message = "ticking";
    story.pages[0].timerSeconds = 30;
    story.pages[0].timerTarget = CloseTarget;
    story.pages[1].message = "one second";
    // One second makes no arrow, while two seconds on page 3 does. This is why only "p03->p01"
    // appears next to the closing timer.
    story.pages[1].timerSeconds = 1;  // the game runs no countdown
    story.pages[1].timerTarget = 1;
    story.pages[2].message = "two seconds";
    story.pages[2].timerSeconds = 2;
    story.pages[2].timerTarget = 1;
    const StoryMap map = MapOf(story);

    EXPECT_EQ(Arrows(map), (std::vector<std::string>{"p01->end", "p03->p01"}));
    EXPECT_EQ(Node(map, "end").kind, MapNodeKind::End);
    // The close target becomes a single End node with this fixed label, not a page node.
    EXPECT_EQ(Node(map, "end").label, "閉じる");
    EXPECT_EQ(map.edges[0].kind, MapEdgeKind::Timer);
    EXPECT_EQ(map.edges[0].label, "30秒");
    EXPECT_FALSE(map.edges[0].broken);
    EXPECT_EQ(map.edges[1].label, "2秒");
}

TEST(StoryMap, CheckFindingsMarkUnreachablePagesEndingsAndTheStart)
{
    Story story;
    story.pages[0].message = "start";
    story.pages[0].links[0] = {"on", 2};
    story.pages[1].message = "the end";
    story.pages[4].message = "nobody comes here";
    story.pages[4].links[0] = {"back", 1};
    const StoryMap map = MapOf(story);

    EXPECT_TRUE(Node(map, "p01").start);
    EXPECT_FALSE(Node(map, "p01").unreachable);
    EXPECT_TRUE(Node(map, "p02").ending);
    EXPECT_TRUE(Node(map, "p05").unreachable);
    // Page 5 has a link, so it is not an ending. Page 2 has none, so it is one, even though
    // nothing else marks it.
    EXPECT_FALSE(Node(map, "p05").ending);
    EXPECT_EQ(Arrows(map), (std::vector<std::string>{"p01->p02", "p05->p01"}));
}

TEST(StoryMap, EmptyFirstPageIsShownAsMissing)
{
    Story story;
    story.pages[6].message = "seven";
    const StoryMap map = MapOf(story);
    EXPECT_EQ(Node(map, "p01").kind, MapNodeKind::Missing);
    EXPECT_EQ(Node(map, "p07").kind, MapNodeKind::Page);
}

// Only a breadth-first tree from page 1 sets the rows: every other node is
// reached by exactly one ranking arrow, and the first page by none.
TEST(StoryMap, RankingArrowsFormATreeFromTheFirstPage)
{
    Story story;
    // Each page i links to i+1, back to 1, and to i+3. Page 1 gets many arrows in but no ranking
    // one, and pages 11 to 13 are empty but still need exactly one each.
    for (int p = 0; p < 10; ++p) {
        story.pages[p].message = "page";
        story.pages[p].links[0] = {"next", p + 2};
        story.pages[p].links[1] = {"start", 1};
        story.pages[p].links[2] = {"skip", std::min(p + 4, 99)};
    }
    const StoryMap map = MapOf(story);
    std::vector<int> ranksIn(map.nodes.size(), 0);
    for (const MapEdge& edge : map.edges)
        ranksIn[edge.to] += edge.ranking ? 1 : 0;
    for (std::size_t n = 0; n < map.nodes.size(); ++n)
        EXPECT_EQ(ranksIn[n], map.nodes[n].id == "p01" ? 0 : 1) << map.nodes[n].id;
}

TEST(StoryMap, LabelIsThePageLabelAndTheOpeningOfTheMessage)
{
    struct Case {
        const char* stored;
        const char* opening;
    };
    const Case cases[] = {
        {"", ""},
        {"<IMG SRC=door.jpg>", ""},
        {"Hello::<B>world</B>", "Hello world"},
        {"  a   b  ", "a b"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklm…"},
        {"\x83\x5C\x95\x5C", "ソ表"},
        {"x\"y\\z", "x\"y\\z"},
        {"a <B> \tc", "a c"},                          // blanks around a removed tag are one
        {"\x81\x40x\x81\x40\x81\x40", "x"},            // ideographic spaces trimmed, not collapsed
        {"1 < 2 and 3", "1 < 2 and 3"},                 // a "<" that no ">" closes stays
        {"abcdefghijkl  mnop", "abcdefghijkl…"},        // no blank before the ellipsis
        {"He said&#58;::Caf&#233;", "He said: Café"},    // a colon and a character kept as references
        {"a:::b &#12354;", "a :b &#12354;"},            // an older colon after a line break; a typed reference
    };
    // The 26-letter case keeps 13 letters before the ellipsis, and a blank at the cut is dropped
    // before the ellipsis is added.
    for (const Case& c : cases)
        EXPECT_EQ(MessageOpening(c.stored, MapLabelCharacters), c.opening) << c.stored;

    Story story;
    story.pages[0].message = "Hello::world";
    // A node label is the two-digit page number, a line break, and then the opening of the
    // message.
    EXPECT_EQ(MapOf(story).nodes[0].label, "01\nHello world");
}

// A story with everything a label or an id can trip over.
Story AwkwardStory()
{
    Story story;
    story.pages[0].message = "say \"hi\" \\ back::\x83\x5C";
    story.pages[0].links[0] = {"to \"2\"", 2};
    // A negative target, an empty page 3, a timer to close and a self-loop on page 2 give five
    // nodes and five arrows. The timer arrow is edges[3].
    story.pages[0].links[1] = {"minus", -1};
    story.pages[0].links[2] = {"\x95\x5C", 3};
    story.pages[0].timerSeconds = 12;
    story.pages[0].timerTarget = CloseTarget;
    story.pages[1].message = "two";
    story.pages[1].links[0] = {"loop", 2};
    return story;
}

std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    // The search resumes one byte after each match, so overlapping occurrences are counted too.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

TEST(MapDot, GraphvizAcceptsTheDotTextWithAllNodesAndArrows)
{
    const StoryMap map = MapOf(AwkwardStory());
    const std::string dot = WriteMapDot(map);
    EXPECT_EQ(Count(dot, " -> "), map.edges.size());

    QProcess process;
    process.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    // The test needs Graphviz's dot program on the PATH.
    ASSERT_TRUE(process.waitForStarted()) << "the dot program is needed";
    process.write(dot.data(), static_cast<qint64>(dot.size()));
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    const std::string errors = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << errors << dot;
    // Any warning from dot fails the test, not only a non-zero exit.
    EXPECT_EQ(errors, "") << dot;
    const std::string svg = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(Count(svg, "class=\"node\""), map.nodes.size());
    EXPECT_EQ(Count(svg, "class=\"edge\""), map.edges.size());
    // The quotes come back as SVG entities, the backslash stays as written, and the label is cut
    // after 13 characters, before the "::" line break.
    EXPECT_NE(svg.find(">say &quot;hi&quot; \\ ba…<"), std::string::npos) << svg;
}

TEST(MapDot, LibrarySvgHasTheSameNodesAndArrows)
{
    const StoryMap map = MapOf(AwkwardStory());
    // The library-rendered SVG must have the same node and edge classes as the output of the
    // external dot program.
    const std::string svg = RenderStoryMapSvg(map);
    EXPECT_EQ(Count(svg, "class=\"node\""), map.nodes.size());
    EXPECT_EQ(Count(svg, "class=\"edge\""), map.edges.size());
    EXPECT_NE(svg.find(">12秒<"), std::string::npos);
}

TEST(MapLayout, EveryNodeHasABoxAndEveryArrowEndsAtItsTarget)
{
    const StoryMap map = MapOf(AwkwardStory());
    const MapGeometry geometry = LayOutStoryMap(map);
    ASSERT_EQ(geometry.nodes.size(), map.nodes.size());
    ASSERT_EQ(geometry.edges.size(), map.edges.size());
    const auto rect = [](const MapBox& b) { return QRectF(b.x, b.y, b.width, b.height); };
    for (const MapBox& box : geometry.nodes) {
        EXPECT_GT(box.width, 10);
        EXPECT_TRUE(rect(geometry.bounds).adjusted(-1, -1, 1, 1).contains(rect(box))) << box.x << "," << box.y;
    }
    for (std::size_t e = 0; e < map.edges.size(); ++e) {
        const MapEdgeGeometry& edge = geometry.edges[e];
        // A path is a start point plus three points for each cubic Bézier segment, so its size is
        // 4, 7, 10 and so on.
        ASSERT_GE(edge.path.size(), 4u) << e;
        EXPECT_EQ((edge.path.size() - 1) % 3, 0u);
        ASSERT_TRUE(edge.arrowTip.has_value()) << e;
        // Three units of slack allow for an arrow tip that stops on the box's border.
        const QRectF target = rect(geometry.nodes[map.edges[e].to]).adjusted(-3, -3, 3, 3);
        EXPECT_TRUE(target.contains(QPointF(edge.arrowTip->x, edge.arrowTip->y))) << "arrow " << e << " ends away from its target";
    }
    EXPECT_TRUE(geometry.edges[3].labelCentre.has_value());  // the timer's seconds
}

TEST(MapScene, DrawsAClickableItemPerNode)
{
    const StoryMap map = MapOf(AwkwardStory());
    QGraphicsScene scene;
    DrawStoryMap(scene, map, LayOutStoryMap(map));
    std::vector<int> pages;
    for (QGraphicsItem* item : scene.items()) {
        // Only items carrying MapPageKey count as clickable nodes, which makes five here, one per
        // node.
        if (item->data(MapPageKey).isValid())
            pages.push_back(item->data(MapPageKey).toInt());
    }
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{-1, 0, 1, 2, 3}));
    // Drawing again into the same scene must clear the earlier items, or the count below would be
    // 10.
    DrawStoryMap(scene, map, LayOutStoryMap(map));  // a redraw replaces, never adds
    const QList<QGraphicsItem*> items = scene.items();
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](QGraphicsItem* item) { return item->data(MapPageKey).isValid(); }),
              5);
}

} // namespace
} // namespace qor
