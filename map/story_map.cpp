#include "map/story_map.h"

#include <QRegularExpression>

#include "encoding/sjis_text.h"

namespace qor {

namespace {

QString DecodeForLabel(const std::string& sjis)
{
    return DecodeSjis(sjis);
}

std::string NodeId(int pageNumber) { return "p" + PageLabel(pageNumber); }

bool HasFinding(const std::vector<Finding>& findings, int page, FindingType type)
{
    for (const Finding& f : findings) {
        if (f.page == page && f.type == type)
            return true;
    }
    return false;
}

class MapBuilder {
public:
    MapBuilder(const Story& story, const std::vector<Finding>& findings) : story_(story), findings_(findings) {}

    StoryMap build()
    {
        for (int n = 1; n <= PageCount; ++n) {
            if (PageHasContent(story_, n))
                addPageNode(n);
        }
        // The game always opens page 1: show it even when it has nothing.
        if (map_.findNode(NodeId(1)) < 0)
            targetNode(1);
        for (int n = 1; n <= PageCount; ++n) {
            if (!PageHasContent(story_, n))
                continue;
            const Page& page = story_.pages[n - 1];
            const int from = map_.findNode(NodeId(n));
            for (int k = 0; k < LinkCount; ++k) {
                const Link& link = page.links[k];
                if (link.text.empty())
                    continue;
                MapEdge edge;
                edge.from = from;
                edge.to = targetNode(link.target);
                edge.kind = MapEdgeKind::Link;
                edge.slot = k + 1;
                edge.broken = map_.nodes[edge.to].kind == MapNodeKind::Missing;
                edge.tooltip = DecodeForLabel(link.text).toStdString();
                map_.edges.push_back(std::move(edge));
            }
            // The game runs a countdown only from 2 seconds on.
            if (HasCountdown(page)) {
                MapEdge edge;
                edge.from = from;
                edge.to = page.timerTarget == CloseTarget ? endNode() : targetNode(page.timerTarget);
                edge.kind = MapEdgeKind::Timer;
                edge.seconds = page.timerSeconds;
                edge.broken = map_.nodes[edge.to].kind == MapNodeKind::Missing;
                edge.label = std::to_string(page.timerSeconds) + "秒";
                map_.edges.push_back(std::move(edge));
            }
        }
        markRankingEdges();
        return std::move(map_);
    }

private:
    // Breadth-first from page 1, then from each node not yet reached in page order.
    void markRankingEdges()
    {
        std::vector<std::vector<int>> outgoing(map_.nodes.size());
        for (std::size_t e = 0; e < map_.edges.size(); ++e)
            outgoing[map_.edges[e].from].push_back(static_cast<int>(e));
        std::vector<bool> reached(map_.nodes.size(), false);
        std::vector<int> queue;
        const auto walkFrom = [&](int root) {
            reached[root] = true;
            queue.assign(1, root);
            for (std::size_t head = 0; head < queue.size(); ++head) {
                for (int e : outgoing[queue[head]]) {
                    MapEdge& edge = map_.edges[e];
                    if (reached[edge.to])
                        continue;
                    reached[edge.to] = true;
                    edge.ranking = true;
                    queue.push_back(edge.to);
                }
            }
        };
        const int start = map_.findNode(NodeId(1));
        if (start >= 0)
            walkFrom(start);
        for (std::size_t n = 0; n < map_.nodes.size(); ++n) {
            if (!reached[n])
                walkFrom(static_cast<int>(n));
        }
    }

    void addPageNode(int n)
    {
        MapNode node;
        node.id = NodeId(n);
        node.kind = MapNodeKind::Page;
        node.page = n;
        const std::string opening = MessageOpening(story_.pages[n - 1].message, MapLabelCharacters);
        node.label = PageLabel(n) + (opening.empty() ? "" : "\n" + opening);
        node.start = n == 1;
        node.unreachable = HasFinding(findings_, n, FindingType::Unreachable);
        node.ending = HasFinding(findings_, n, FindingType::Ending);
        map_.nodes.push_back(std::move(node));
    }

    // The node a target leads to; a target without a page file gets a missing node.
    int targetNode(int target)
    {
        const std::string id = NodeId(target);
        const int found = map_.findNode(id);
        if (found >= 0)
            return found;
        MapNode node;
        node.id = id;
        node.kind = MapNodeKind::Missing;
        node.page = target;
        node.label = PageLabel(target);
        node.start = target == 1;
        map_.nodes.push_back(std::move(node));
        return static_cast<int>(map_.nodes.size()) - 1;
    }

    int endNode()
    {
        const int found = map_.findNode("end");
        if (found >= 0)
            return found;
        MapNode node;
        node.id = "end";
        node.kind = MapNodeKind::End;
        node.label = "閉じる";
        map_.nodes.push_back(std::move(node));
        return static_cast<int>(map_.nodes.size()) - 1;
    }

    const Story& story_;
    const std::vector<Finding>& findings_;
    StoryMap map_;
};

} // namespace

int StoryMap::findNode(const std::string& id) const
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

StoryMap BuildStoryMap(const Story& story, const std::vector<Finding>& findings)
{
    return MapBuilder(story, findings).build();
}

std::string MessageOpening(const std::string& storedMessage, int characters)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = DecodeForLabel(storedMessage);
    text.replace(QStringLiteral("::"), QStringLiteral(" "));
    text.remove(tags);
    text.replace(blanks, QStringLiteral(" "));
    text = text.trimmed();
    // Count characters, not UTF-16 units, so an emoji is never cut in half.
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() > characters) {
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), characters - 1).trimmed();
        text += QChar(0x2026);
    }
    return text.toStdString();
}

} // namespace qor
