#include "twine/twine_html_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "twine/gumbo_functions.h"
#include "twine/html_nesting.h"
#include "twine/utf8_check.h"

namespace qor::twine {

namespace {

// Twine's own pages nest a few elements deep; the bound keeps the parser fast.
constexpr std::size_t MaxNesting = 1000;
// Twine's elements have a few attributes each; the parser checks every new
// attribute against those before it on the element.
constexpr std::size_t MaxAttributes = 1000;
// A published story with its story format's script is a megabyte or two; the
// parser takes four times the bytes of text it reads and some thirty times
// those of a page of nothing but elements.
constexpr std::size_t MaxHtmlBytes = std::size_t{64} << 20;
// What the parser may take in all; past it the file is refused as too much
// for the memory, as when the system has none left.
constexpr std::size_t MaxParserBytes = std::size_t{256} << 20;

// The parser's memory. gumbo takes what its allocator returns without looking
// (a null pointer would crash it), so when memory runs out, or past the
// budget, the allocator jumps back out of the parser, and everything the
// parser had is freed here at once. The tree it builds lives as long as this.
class ParserMemory {
public:
    ParserMemory() = default;
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;
    ~ParserMemory()
    {
        while (blocks_ != nullptr) {
            Block* next = blocks_->next;
            std::free(blocks_);
            blocks_ = next;
        }
    }

    // The document, or null when memory ran out.
    GumboOutput* Parse(std::string_view html)
    {
        const GumboFunctions& gumbo = Gumbo();
        GumboOptions options = *gumbo.kGumboDefaultOptions;
        options.allocator = Allocate;
        options.deallocator = Free;
        options.userdata = this;
        options.max_errors = 0;  // the parse errors are never read: none are kept
        if (setjmp(outOfMemory_) != 0)
            return nullptr;
        return gumbo.gumbo_parse_with_options(&options, html.data(), html.size());
    }

private:
    // Each block is in a list, so what the parser left when it was stopped can be freed.
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
        std::size_t size;
    };

    static void* Allocate(void* userdata, std::size_t size)
    {
        auto* memory = static_cast<ParserMemory*>(userdata);
        Block* block = memory->used_ + size > MaxParserBytes
                               ? nullptr
                               : static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr)
            std::longjmp(memory->outOfMemory_, 1);
        memory->used_ += size;
        block->previous = nullptr;
        block->next = memory->blocks_;
        block->size = size;
        if (memory->blocks_ != nullptr)
            memory->blocks_->previous = block;
        memory->blocks_ = block;
        return block + 1;
    }

    static void Free(void* userdata, void* pointer)
    {
        if (pointer == nullptr)
            return;
        auto* memory = static_cast<ParserMemory*>(userdata);
        Block* block = static_cast<Block*>(pointer) - 1;
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            memory->blocks_ = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        memory->used_ -= block->size;
        std::free(block);
    }

    Block* blocks_ = nullptr;
    std::size_t used_ = 0;
    std::jmp_buf outOfMemory_;
};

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
    if (html.size() > MaxHtmlBytes) {
        result.error = Problem{.kind = Problem::Kind::TooLarge, .count = html.size(), .limit = MaxHtmlBytes};
        return result;
    }
    const HtmlShape shape = MeasureHtml(html, MaxNesting, MaxAttributes);
    if (shape.depth > MaxNesting) {
        result.error = Problem{.kind = Problem::Kind::NestedTooDeep, .line = LineOf(html, shape.depthAt), .limit = MaxNesting};
        return result;
    }
    if (shape.attributes > MaxAttributes) {
        result.error = Problem{
                .kind = Problem::Kind::TooManyAttributes, .line = LineOf(html, shape.attributesAt), .limit = MaxAttributes};
        return result;
    }
    ParserMemory memory;
    GumboOutput* const output = memory.Parse(html);
    if (output == nullptr) {
        result.error = Problem{.kind = Problem::Kind::OutOfMemory};
        return result;
    }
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
