#include "twine/twine_import.h"

#include <algorithm>
#include <map>

#include "encoding/sjis_codec.h"
#include "story/stored_form.h"
#include "twine/plain_text.h"
#include "twine/twee_format.h"

namespace qor::twine {

namespace {

// A cursor over one line for Harlowe's macro calls.
class Scanner {
public:
    Scanner(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    std::size_t pos() const { return pos_; }

    void SkipSpaces()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    bool Take(std::string_view word)
    {
        SkipSpaces();
        if (text_.substr(pos_).starts_with(word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // A string in double or single quotes; a backslash takes the next character as it is.
    std::optional<std::string> String()
    {
        SkipSpaces();
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
            return std::nullopt;
        const char quote = text_[pos_];
        std::string value;
        for (std::size_t i = pos_ + 1; i < text_.size(); ++i) {
            if (text_[i] == '\\' && i + 1 < text_.size()) {
                value += text_[++i];
            } else if (text_[i] == quote) {
                pos_ = i + 1;
                return value;
            } else {
                value += text_[i];
            }
        }
        return std::nullopt;
    }

    std::optional<int> Number()
    {
        SkipSpaces();
        const std::size_t start = pos_;
        long value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && pos_ - start < 9)
            value = value * 10 + (text_[pos_++] - '0');
        if (pos_ == start)
            return std::nullopt;
        return static_cast<int>(value);
    }

    bool AtEnd()
    {
        SkipSpaces();
        return pos_ == text_.size();
    }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Twine's reading of [[...]]: the rightmost "->", else the leftmost "<-",
// else the rightmost "|", else the whole text names the target. A divider
// with nothing on its target side is passed over, as Twine does.
PassageLink SplitLink(std::string_view inner)
{
    if (const std::size_t setter = inner.find("]["); setter != std::string_view::npos)
        inner = inner.substr(0, setter);
    if (const std::size_t at = inner.rfind("->"); at != std::string_view::npos && at + 2 < inner.size())
        return {std::string(inner.substr(0, at)), std::string(inner.substr(at + 2))};
    if (const std::size_t at = inner.find("<-"); at != std::string_view::npos && at > 0)
        return {std::string(inner.substr(at + 2)), std::string(inner.substr(0, at))};
    if (const std::size_t at = inner.rfind('|'); at != std::string_view::npos && at + 1 < inner.size())
        return {std::string(inner.substr(0, at)), std::string(inner.substr(at + 1))};
    // The passage's name shows as the link's text: plain text in Twine, HTML here.
    return {HtmlOfPlainText(inner), std::string(inner)};
}

// (link-goto: "TEXT", "TARGET") or (link-goto: "TARGET") at pos.
std::optional<PassageLink> LinkGoto(std::string_view line, std::size_t pos, std::size_t& end)
{
    Scanner scan(line, pos);
    if (!scan.Take("(link-goto:"))
        return std::nullopt;
    std::optional<std::string> text = scan.String();
    if (!text)
        return std::nullopt;
    std::optional<std::string> target = text;
    if (scan.Take(",")) {
        target = scan.String();
        if (!target)
            return std::nullopt;
    } else {
        text = HtmlOfPlainText(*text);  // the passage's name shows as the link's text
    }
    if (!scan.Take(")"))
        return std::nullopt;
    end = scan.pos();
    return PassageLink{std::move(*text), std::move(*target)};
}

// (after: Ns)[(go-to: "TARGET")] alone on its line.
bool TimerLine(std::string_view line, int& seconds, std::string& target)
{
    Scanner scan(line, 0);
    if (!scan.Take("(after:"))
        return false;
    std::optional<int> number = scan.Number();
    if (!number)
        return false;
    if (scan.Take("ms")) {
        if (*number % 1000 != 0)
            return false;
        *number /= 1000;
    } else if (!scan.Take("s")) {
        return false;
    }
    if (!scan.Take(")") || !scan.Take("[") || !scan.Take("(go-to:"))
        return false;
    std::optional<std::string> name = scan.String();
    if (!name || !scan.Take(")") || !scan.Take("]") || !scan.AtEnd())
        return false;
    seconds = *number;
    target = std::move(*name);
    return true;
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

ReadPassage ReadPassageText(const std::string& text)
{
    ReadPassage read;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(from, end - from);
        from = end + 1;
        if (read.timerTarget.empty() && TimerLine(line, read.timerSeconds, read.timerTarget))
            continue;
        std::string prose;      // the line with each link replaced by its text
        std::string leftOver;   // the line without its links
        std::size_t i = 0;
        bool closes = true;  // whether a "]]" may still follow: once none does, none will
        while (i < line.size()) {
            if (closes && line.substr(i).starts_with("[[")) {
                const std::size_t close = line.find("]]", i + 2);
                closes = close != std::string_view::npos;
                if (closes) {
                    PassageLink link = SplitLink(line.substr(i + 2, close - i - 2));
                    prose += link.text;
                    read.links.push_back(std::move(link));
                    i = close + 2;
                    continue;
                }
            }
            std::size_t macroEnd = 0;
            if (line[i] == '(') {
                if (std::optional<PassageLink> link = LinkGoto(line, i, macroEnd)) {
                    prose += link->text;
                    read.links.push_back(std::move(*link));
                    i = macroEnd;
                    continue;
                }
            }
            prose += line[i];
            leftOver += line[i];
            ++i;
        }
        // A line of links alone is the page's moves; in prose a link keeps its words.
        if (prose.size() != leftOver.size() && IsBlank(leftOver))
            continue;
        read.messageLines.push_back(std::move(prose));
    }
    while (!read.messageLines.empty() && IsBlank(read.messageLines.back()))
        read.messageLines.pop_back();
    return read;
}

namespace {

bool IsPagePassage(const Passage& passage)
{
    for (const std::string& tag : passage.tags) {
        if (tag == "script" || tag == "stylesheet" || tag == CloseTag)
            return false;
    }
    return true;
}

bool IsClosePassage(const Passage& passage)
{
    return std::find(passage.tags.begin(), passage.tags.end(), CloseTag) != passage.tags.end();
}

// "W,H" with both numbers within the window's 16-bit sizes.
void ReadWindowSize(const std::string& text, Story& story)
{
    Scanner scan(text, 0);
    const std::optional<int> width = scan.Number();
    if (!width || !scan.Take(","))
        return;
    const std::optional<int> height = scan.Number();
    if (!height || !scan.AtEnd() || *width > 32767 || *height > 32767)
        return;
    story.width = static_cast<std::int16_t>(*width);
    story.height = static_cast<std::int16_t>(*height);
}

} // namespace

ImportResult StoryFromTwine(const TwineStory& twine)
{
    ImportResult result;
    std::vector<const Passage*> pages;
    std::map<std::string, int> numberOf;  // passage name to page number
    std::string closeName;
    for (const Passage& passage : twine.passages) {
        if (IsPagePassage(passage))
            pages.push_back(&passage);
        else if (IsClosePassage(passage) && closeName.empty())
            closeName = passage.name;
    }
    if (pages.size() > static_cast<std::size_t>(PageCount)) {
        result.error = Problem{.kind = Problem::Kind::TooManyPassages, .count = pages.size(), .limit = PageCount};
        return result;
    }

    // An export of this program comes back with its page numbers.
    bool byNumber = twine.start == "1";
    for (const Passage* passage : pages) {
        int number = 0;
        byNumber = byNumber && IsPageNumberName(passage->name, number) && !numberOf.contains(passage->name);
        numberOf[passage->name] = number;
    }
    if (!byNumber) {
        numberOf.clear();
        auto start = std::find_if(pages.begin(), pages.end(), [&](const Passage* p) { return p->name == twine.start; });
        if (start == pages.end())
            start = std::find_if(pages.begin(), pages.end(), [](const Passage* p) { return p->name == "Start"; });
        if (start != pages.end())
            std::rotate(pages.begin(), start, start + 1);
        int number = 0;
        for (const Passage* passage : pages) {
            if (!numberOf.contains(passage->name))
                numberOf[passage->name] = ++number;
        }
    }
    std::vector<ReadPassage> reads;
    for (const Passage* passage : pages) {
        reads.push_back(ReadPassageText(passage->text));
        if (reads.back().links.size() > static_cast<std::size_t>(LinkCount)) {
            result.error = Problem{.kind = Problem::Kind::TooManyLinks,
                                   .passage = passage->name,
                                   .count = reads.back().links.size(),
                                   .limit = LinkCount};
            return result;
        }
    }
    int lastNumber = 0;
    for (const auto& [name, number] : numberOf)
        lastNumber = std::max(lastNumber, number);
    // In an export a target named by number is that page, so new pages go after every such number.
    for (const ReadPassage& read : reads) {
        for (const PassageLink& link : read.links) {
            int number = 0;
            if (byNumber && IsPageNumberName(link.target, number))
                lastNumber = std::max(lastNumber, number);
        }
        int number = 0;
        if (byNumber && IsPageNumberName(read.timerTarget, number))
            lastNumber = std::max(lastNumber, number);
    }

    Story story;
    // A story's name is plain text in Twine; the title here is HTML.
    story.title = Utf8ToSjisWithReferences(OneLineField(HtmlOfPlainText(twine.title)));
    ReadWindowSize(twine.qorWindow, story);
    // A link to a passage that is not there leads to a new empty page after the others.
    auto targetOf = [&](const Passage& from, const std::string& name) -> std::int32_t {
        if (!closeName.empty() && name == closeName)
            return CloseTarget;
        if (auto found = numberOf.find(name); found != numberOf.end())
            return found->second;
        int number = 0;
        if (!byNumber || !IsPageNumberName(name, number))
            number = ++lastNumber;
        numberOf[name] = number;
        result.warnings.push_back(
                Problem{.kind = Problem::Kind::MissingPassage, .passage = from.name, .name = name, .page = number});
        return number;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Passage* passage = pages[i];
        const ReadPassage& read = reads[i];
        // The author's HTML stays as it is; what of it runs or restyles the page is said.
        if (std::vector<std::string> active = ActiveContentOf(passage->text); !active.empty())
            result.warnings.push_back(
                    Problem{.kind = Problem::Kind::ActiveContent, .passage = passage->name, .names = std::move(active)});
        Page& page = story.pages[numberOf[passage->name] - 1];
        std::string message;
        for (std::size_t k = 0; k < read.messageLines.size(); ++k)
            message += (k == 0 ? "" : "\n") + read.messageLines[k];
        page.message = ToStoredForm(Utf8ToSjisWithReferences(message));
        for (std::size_t k = 0; k < read.links.size(); ++k) {
            page.links[k].text = Utf8ToSjisWithReferences(OneLineField(read.links[k].text));
            page.links[k].target = targetOf(*passage, read.links[k].target);
        }
        if (!read.timerTarget.empty()) {
            page.timerSeconds = read.timerSeconds;
            page.timerTarget = targetOf(*passage, read.timerTarget);
        }
    }
    if (lastNumber > PageCount) {
        result.error = Problem{.kind = Problem::Kind::TooManyPages,
                               .count = static_cast<std::size_t>(lastNumber),
                               .limit = PageCount};
        result.warnings.clear();
        return result;
    }
    result.story = std::move(story);
    return result;
}

} // namespace qor::twine
