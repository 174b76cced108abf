/*
 * Builds the StoryMap from a Story and its findings. MapBuilder first adds a node for each page
 * with content. It then turns those pages' links and countdowns into edges, creating a missing
 * node for each target without a page file and one shared end node for countdowns that close.
 * Finally it marks the edges of a breadth-first walk as ranking edges. Nodes are looked up by id
 * ("p" plus the page label, or "end"), so a target gets one node however many arrows lead to it;
 * MessageOpening makes the short text shown under each page label.
 */
#include "map/story_map.h"

#include <string_view>

#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "story/stored_form.h"
#include "encoding/utf16.h"

namespace qor {

namespace {

// The UTF-8 of a stored text, for labels and tooltips.
std::string DecodeForLabel(std::string_view sjis)
{
    return Utf8FromUtf16(DecodeSjisShown(sjis));
}

// The blanks a run of which becomes one space: ASCII white space.
bool IsAsciiBlank(char16_t c)
{
    // Space, then tab through carriage return: tab, line feed, vertical tab, form feed and
    // carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Any Unicode space, trimmed from the ends: the ideographic space too.
bool IsSpace(char16_t c)
{
    return IsAsciiBlank(c) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
           || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims only within the first `end` units, so a caller can cut and trim in one step.
std::u16string Trimmed(const std::u16string& text, std::size_t end)
{
    std::size_t start = 0;
    while (start < end && IsSpace(text[start]))
        ++start;
    while (end > start && IsSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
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
        // Page nodes are added first, so they come before all missing and end nodes in node order.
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
            // The lookup always succeeds, because each page with content got a node in the first
            // loop.
            const int from = map_.findNode(NodeId(n));
            for (int k = 0; k < LinkCount; ++k) {
                const Link& link = page.links[k];
                // An empty link text means the slot is unused.
                if (link.text.empty())
                    continue;
                MapEdge edge;
                edge.from = from;
                // Repeated targets share one node; a target page with no content gets a missing
                // node, and the arrow is marked broken.
                edge.to = targetNode(link.target);
                edge.kind = MapEdgeKind::Link;
                // Slots are numbered from 1.
                edge.slot = k + 1;
                edge.broken = map_.nodes[edge.to].kind == MapNodeKind::Missing;
                edge.tooltip = DecodeForLabel(link.text);
                map_.edges.push_back(std::move(edge));
            }
            // The game runs a countdown only from 2 seconds on.
            if (HasCountdown(page)) {
                MapEdge edge;
                edge.from = from;
                // A countdown that closes the game points at the single end node.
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
        // Example: with edges 1→2, 2→1 and 1→3, the walk marks 1→2 and 1→3 as ranking. 2→1 leads
        // back to a node already reached and stays non-ranking, so the DOT text gives it
        // constraint=false.
        std::vector<std::vector<int>> outgoing(map_.nodes.size());
        for (std::size_t e = 0; e < map_.edges.size(); ++e)
            outgoing[map_.edges[e].from].push_back(static_cast<int>(e));
        std::vector<bool> reached(map_.nodes.size(), false);
        std::vector<int> queue;
        const auto walkFrom = [&](int root) {
            reached[root] = true;
            queue.assign(1, root);
            // The vector is read by index as a queue: `head` moves forward while new nodes are
            // appended behind it.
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
        // Nodes never reached from page 1 start their own walks in node index order. Each node is
        // reached once, so every node except a root ends up with exactly one ranking edge leading
        // into it.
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
        // MapLabelCharacters limits the opening, and an empty opening leaves just the page label.
        const std::string opening = MessageOpening(story_.pages[n - 1].message, MapLabelCharacters);
        node.label = PageLabel(n) + (opening.empty() ? "" : "\n" + opening);
        node.start = n == 1;
        // Findings are scanned in full for each page, so the cost grows with pages times findings.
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
        // A missing page 1 still shows as the start.
        node.start = target == 1;
        map_.nodes.push_back(std::move(node));
        return static_cast<int>(map_.nodes.size()) - 1;
    }

    int endNode()
    {
        // "end" cannot clash with a page id, since those all begin with "p".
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

// A linear search that returns -1 when no node has that id.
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
    // The message as written (each line break a CR LF); then tags out and every run of blanks one space.
    const std::u16string spaced = DecodeSjisShown(FromStoredForm(storedMessage));
    std::u16string untagged;
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        // A '<' with a later '>' drops everything through that '>', while a '<' with none after it
        // stays as text. Example: "a<b>c" becomes "ac".
        const std::size_t close = spaced[i] == u'<' ? spaced.find(u'>', i) : std::u16string::npos;
        if (close != std::u16string::npos)
            i = close;
        else
            untagged += spaced[i];
    }
    std::u16string text;
    // A run of ASCII blanks becomes one space: "a\r\n  b" becomes "a b".
    for (std::size_t i = 0; i < untagged.size(); ++i) {
        const bool blank = IsAsciiBlank(untagged[i]);
        while (blank && i + 1 < untagged.size() && IsAsciiBlank(untagged[i + 1]))
            ++i;
        text += blank ? u' ' : untagged[i];
    }
    text = Trimmed(text, text.size());
    // Count characters, not UTF-16 units, so a character beyond the BMP is never cut in half.
    std::size_t kept = 0;  // units of the first characters - 1 characters
    int counted = 0;
    // When `counted` reaches characters - 1, `kept` takes the offset where the next character
    // starts. A high surrogate followed by another unit steps over both units as one character.
    for (std::size_t i = 0; i < text.size(); ++counted) {
        if (counted == characters - 1)
            kept = i;
        i += text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
    }
    // Example with characters = 3: "abcde" counts 5 and kept is 2, so the result is "ab" plus an
    // ellipsis, 3 characters in all, while "abc" is returned whole. A `characters` of zero or less
    // never cuts.
    if (characters > 0 && counted > characters)
        text = Trimmed(text, kept) + u'\u2026';
    return Utf8FromUtf16(text);
}

} // namespace qor
