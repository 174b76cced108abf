#include "twine/twine_html_reader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "twine/gumbo_functions.h"
#include "twine/html_nesting.h"
#include "twine/utf8_check.h"

namespace qor::twine {

namespace {

// Twine's own pages nest a few elements deep; the bound keeps the parser fast.
constexpr std::size_t MaxNesting = 1000;

using Output = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

void Destroy(GumboOutput* output)
{
    const GumboFunctions& gumbo = Gumbo();
    gumbo.gumbo_destroy_output(gumbo.kGumboDefaultOptions, output);
}

// Twine's own elements are unknown to HTML: the parser keeps their names only as written.
bool IsElementNamed(const GumboNode* node, std::string_view name)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag != GUMBO_TAG_UNKNOWN)
        return false;
    GumboStringPiece tag = node->v.element.original_tag;
    Gumbo().gumbo_tag_from_original_text(&tag);
    std::string lower(tag.data, tag.length);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == name;
}

std::string Attribute(const GumboNode* node, const char* name)
{
    const GumboAttribute* attribute = Gumbo().gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute ? attribute->value : "";
}

void FindElements(const GumboNode* node, std::string_view name, std::vector<const GumboNode*>& found)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
        return;
    if (IsElementNamed(node, name)) {
        found.push_back(node);
        return;
    }
    const GumboVector& children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        FindElements(static_cast<const GumboNode*>(children.data[i]), name, found);
}

void AppendText(const GumboNode* node, std::string& text)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        text += node->v.text.text;
    } else if (node->type == GUMBO_NODE_ELEMENT) {
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            AppendText(static_cast<const GumboNode*>(children.data[i]), text);
    }
}

std::vector<std::string> Tags(const std::string& attribute)
{
    std::vector<std::string> tags;
    std::size_t from = 0;
    while (from < attribute.size()) {
        std::size_t end = attribute.find(' ', from);
        if (end == std::string::npos)
            end = attribute.size();
        if (end > from)
            tags.push_back(attribute.substr(from, end - from));
        from = end + 1;
    }
    return tags;
}

std::vector<std::string> Names(const std::vector<const GumboNode*>& stories)
{
    std::vector<std::string> names;
    for (const GumboNode* story : stories)
        names.push_back(Attribute(story, "name"));
    return names;
}

} // namespace

TwineReadResult ReadTwineHtml(std::string_view html, const std::string& storyName)
{
    TwineReadResult result;
    if (const std::size_t bad = FirstNonUtf8Byte(html); bad != std::string_view::npos) {
        result.error = Problem{.kind = Problem::Kind::NotUtf8, .line = LineOf(html, bad)};
        return result;
    }
    if (std::size_t deepestAt = 0; NestingBound(html, MaxNesting, deepestAt) > MaxNesting) {
        result.error = Problem{.kind = Problem::Kind::NestedTooDeep, .line = LineOf(html, deepestAt), .limit = MaxNesting};
        return result;
    }
    const GumboFunctions& gumbo = Gumbo();
    const Output output(gumbo.gumbo_parse_with_options(gumbo.kGumboDefaultOptions, html.data(), html.size()),
                        Destroy);
    std::vector<const GumboNode*> stories;
    FindElements(output->document, "tw-storydata", stories);
    if (stories.empty()) {
        result.error = Problem{.kind = Problem::Kind::NoTwineStory};
        return result;
    }
    const GumboNode* chosen = nullptr;
    if (!storyName.empty()) {
        for (const GumboNode* story : stories) {
            if (Attribute(story, "name") == storyName && chosen == nullptr)
                chosen = story;
        }
        if (chosen == nullptr) {
            result.error = Problem{.kind = Problem::Kind::NoStoryNamed, .name = storyName, .names = Names(stories)};
            return result;
        }
    } else if (stories.size() > 1) {
        result.error = Problem{.kind = Problem::Kind::SeveralStories, .names = Names(stories)};
        return result;
    } else {
        chosen = stories.front();
    }

    TwineStory& story = result.story;
    story.title = Attribute(chosen, "name");
    const std::string startNode = Attribute(chosen, "startnode");
    std::vector<const GumboNode*> passages;
    FindElements(chosen, "tw-passagedata", passages);
    for (const GumboNode* node : passages) {
        Passage passage{Attribute(node, "name"), Tags(Attribute(node, "tags")), {}, 0};
        AppendText(node, passage.text);
        if (!startNode.empty() && Attribute(node, "pid") == startNode)
            story.start = passage.name;
        story.passages.push_back(std::move(passage));
    }
    return result;
}

} // namespace qor::twine
