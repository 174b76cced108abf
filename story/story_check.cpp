/*
 * Checks a story and returns its findings, each with Japanese and English text. StoryChecker first
 * notes which pages have content, then marks the pages reachable from page 1 by following links
 * with text and running countdowns to pages with content. Then each page with content has its link
 * and timer targets checked, along with link texts that need mending for the script and the images
 * its links and message name in the story folder (looked up once per name), whether it is reached,
 * and whether it has no way out. Image names come from a browser-like scan of <IMG SRC= tags, and
 * ImageFileName turns a name into a folder path.
 */
#include "story/story_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "story/image_files.h"
#include "story/script_text.h"
#include "encoding/sjis.h"

namespace qor {

namespace {


bool IsPageNumber(std::int32_t n) { return n >= 1 && n <= PageCount; }

} // namespace

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view upperPattern)
{
    // Expects pos ≤ text.size(); a pattern longer than what remains cannot match.
    if (text.size() - pos < upperPattern.size())
        return false;
    for (std::size_t i = 0; i < upperPattern.size(); ++i) {
        // Only ASCII letters are folded and the pattern must already be upper case, so "<img src="
        // matches "<IMG SRC=".
        if (AsciiUpper(text[pos + i]) != upperPattern[i])
            return false;
    }
    return true;
}

std::string Format(const char* format, int number)
{
    char buf[256];
    // snprintf cuts the text at 255 bytes.
    std::snprintf(buf, sizeof buf, format, number);
    return buf;
}

std::string Format(const char* format, int first, int second)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, format, first, second);
    return buf;
}

// Without a converter a non-ASCII name is shown escaped, so the text stays UTF-8.
std::string EscapeNonAscii(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Printable ASCII stays; every other byte is written as \xNN, e.g. 0x82 as "\x82".
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out;
}

// The byte of a "%XX" escape at pos, or -1 when there is none.
int PercentEscapedByte(std::string_view text, std::size_t pos)
{
    // Both hex digits must be present: "%4" at the end gives -1, while "%2F" gives 47.
    if (text[pos] != '%' || text.size() - pos < 3 || !std::isxdigit(static_cast<unsigned char>(text[pos + 1]))
        || !std::isxdigit(static_cast<unsigned char>(text[pos + 2])))
        return -1;
    unsigned value = 0;
    std::from_chars(text.data() + pos + 1, text.data() + pos + 3, value, 16);
    return static_cast<int>(value);
}

} // namespace

bool IsUrlWithScheme(std::string_view name)
{
    // A scheme-relative "//host/pic.jpg" counts as an address with a scheme.
    if (name.starts_with("//"))
        return true;
    std::size_t i = 0;
    while (i < name.size()) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool schemeChar = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!schemeChar)
            break;
        ++i;
    }
    // A name made only of scheme characters, such as "abc", has no ':' and is not an address.
    return i > 0 && i < name.size() && name[i] == ':';
}


namespace {

class StoryChecker {
public:
    StoryChecker(const Story& story, const std::string& folder, const SjisToUtf8& toUtf8)
        : story_(story), folder_(folder), images_(folder), toUtf8_(toUtf8)
    {
        // Content is worked out once, because both the reach marking and every target check read
        // it.
        for (int p = 0; p < PageCount; ++p)
            content_[p] = PageHasContent(story.pages[p]);
    }

    std::vector<Finding> Run()
    {
        MarkReachable();
        if (!content_[0])
            Add(1, Severity::Error, FindingType::FirstPageEmpty, 0,
                "1 ページに内容がありません (「はじめます」は 01.htm を開きます)",
                "page 1 has no content (the start link opens 01.htm)");
        for (int p = 0; p < PageCount; ++p) {
            if (content_[p])
                CheckPage(p);
        }
        // Per page: errors, then warnings, then notes; within a kind the order found.
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            return a.page != b.page ? a.page < b.page : a.severity < b.severity;
        });
        // stable_sort keeps the order found within one page and one severity.
        return std::move(findings_);
    }

private:
    bool TargetHasContent(std::int32_t target) const { return IsPageNumber(target) && content_[target - 1]; }

    // Pages the player can reach: the start link opens page 1, then every link
    // with text and every running timer that leads to a written page.
    void MarkReachable()
    {
        // With page 1 empty nothing is reached, so every page with content will get an Unreachable
        // warning.
        if (!content_[0])
            return;
        // PageCount slots are enough: a page is marked when it is pushed and so is pushed at most
        // once.
        std::array<int, PageCount> stack{};
        int top = 0;
        reached_[0] = true;
        stack[top++] = 0;
        auto visit = [&](std::int32_t target) {
            // Only targets with content are followed, so a link to an empty or out-of-range page
            // leads nowhere here.
            if (TargetHasContent(target) && !reached_[target - 1]) {
                reached_[target - 1] = true;
                stack[top++] = target - 1;
            }
        };
        while (top > 0) {
            const Page& page = story_.pages[stack[--top]];
            for (const Link& link : page.links) {
                if (!link.text.empty())
                    visit(link.target);
            }
            // A timer under 2 seconds is not followed; the close target 100 fails
            // TargetHasContent.
            if (HasCountdown(page))
                visit(page.timerTarget);
        }
    }

    void CheckPage(int p)
    {
        const int number = p + 1;
        const Page& page = story_.pages[p];
        bool wayOut = false;
        for (int k = 0; k < LinkCount; ++k) {
            const Link& link = page.links[k];
            // An empty text writes its Link[] entry but the game shows no link.
            if (link.text.empty())
                continue;
            wayOut = true;
            // The range test comes first so content_ is never indexed with a bad target such as 0
            // or 100.
            if (!IsPageNumber(link.target))
                Add(number, Severity::Error, FindingType::TargetOutOfRange, k + 1,
                    Format("リンク%dの行き先 %d はページ番号 1～99 の外です", k + 1, link.target),
                    Format("link %d leads to %d, outside the page numbers 1-99", k + 1, link.target));
            else if (!content_[link.target - 1])
                Add(number, Severity::Error, FindingType::LinkToEmptyPage, k + 1,
                    Format("リンク%dの行き先 %d ページには内容がありません", k + 1, link.target),
                    Format("link %d leads to page %d, which has no content", k + 1, link.target));
            bool mended = false;
            // Only the flag is wanted; the mended text itself is dropped.
            LinkTextForScript(link.text, &mended);
            if (mended)
                Add(number, Severity::Warning, FindingType::LinkTextMended, k + 1,
                    Format("リンク%dの \\ や </script で、以前に書き出したページはリンクが出ません (書き出し直してください)",
                           k + 1),
                    Format("link %d holds \\ or </script, so pages exported before show no link there (export again)",
                           k + 1));
            const std::string image = LinkImageName(link.text);
            if (!image.empty())
                CheckImage(number, k + 1, image, Format("リンク%dの画像 ", k + 1), Format("link %d's image ", k + 1));
        }
        if (HasCountdown(page)) {
            wayOut = true;
            // 100 closes the window and is accepted; any other number outside 1..99 is an error,
            // and 100 skips the content test.
            if (page.timerTarget != CloseTarget && !IsPageNumber(page.timerTarget))
                Add(number, Severity::Error, FindingType::TargetOutOfRange, 0,
                    Format("タイマーの行き先 %d はページ番号 1～99 でも「閉じる」でもありません",
                           page.timerTarget),
                    Format("the timer leads to %d, neither a page number 1-99 nor close", page.timerTarget));
            else if (page.timerTarget != CloseTarget && !content_[page.timerTarget - 1])
                Add(number, Severity::Error, FindingType::TimerToEmptyPage, 0,
                    Format("タイマーの行き先 %d ページには内容がありません", page.timerTarget),
                    Format("the timer leads to page %d, which has no content", page.timerTarget));
        } else if (page.timerSeconds == 1) {
            // Only exactly 1 second is warned about; 0 or less means no timer and gives no
            // finding.
            Add(number, Severity::Warning, FindingType::OneSecondTimer, 0,
                "タイマーが 1 秒です (カウントダウンは 2 秒以上で動きます)",
                "the timer is 1 second (the countdown runs from 2 seconds)");
        }
        // An image named several times in the message is checked once; link images are checked on
        // their own above.
        std::vector<std::string> seen;
        for (const std::string& image : MessageImageNames(page.message)) {
            if (std::find(seen.begin(), seen.end(), image) != seen.end())
                continue;
            seen.push_back(image);
            CheckImage(number, 0, image, "メッセージの画像 ", "the message's image ");
        }
        // page 1 itself is reached whenever it has content, so it is never warned about.
        if (!reached_[p])
            Add(number, Severity::Warning, FindingType::Unreachable, 0,
                content_[0] ? "1 ページからたどれるリンクやタイマーのどれもこのページに来ません"
                            : "1 ページに内容がないので、このページには来られません",
                content_[0] ? "no link or timer that can be followed from page 1 comes to this page"
                            : "page 1 has no content, so no one comes to this page");
        // Any link with text or any countdown counts as a way out, even one whose target is wrong.
        if (!wayOut)
            Add(number, Severity::Note, FindingType::Ending, 0,
                "リンクもタイマーもないページです (エンディング)",
                "a page with no link and no timer (an ending)");
    }

    void CheckImage(int number, int slot, const std::string& sjisName, const std::string& what,
                    const std::string& whatEnglish)
    {
        // With no folder, or an empty name, there is nothing to look up.
        if (folder_.empty() || sjisName.empty())
            return;
        // Without a converter the Shift_JIS bytes are used as they are, and LookUp tells the
        // folder search that no converter was given.
        const std::string utf8Name = toUtf8_ ? toUtf8_(sjisName) : sjisName;
        // Addresses with a scheme are left alone: they are not files in the folder.
        if (IsUrlWithScheme(utf8Name))
            return;
        const ImageProblem problem = LookUp(utf8Name);
        if (problem == ImageProblem::None)
            return;
        // Without a converter the name is shown with \xNN escapes so the finding text stays valid
        // UTF-8.
        const std::string shown = toUtf8_ ? utf8Name : EscapeNonAscii(sjisName);
        if (problem == ImageProblem::Outside)
            Add(number, Severity::Warning, FindingType::ImageOutsideFolder, slot,
                what + shown + " はストーリーのフォルダの外を指しているので使えません",
                whatEnglish + shown + " points outside the story's folder and cannot be used");
        else
            Add(number, Severity::Warning, FindingType::MissingImage, slot,
                what + shown + " がストーリーのフォルダにありません",
                whatEnglish + shown + " is not in the story's folder");
    }

    // Stories show the same few images on many pages: look each name up once.
    ImageProblem LookUp(const std::string& name)
    {
        // try_emplace adds a name only once; the Missing it starts with is replaced at once by the
        // folder search.
        const auto [it, isNew] = imageFound_.try_emplace(name, ImageProblem::Missing);
        if (isNew)
            it->second = images_.Find(name, !toUtf8_).problem;
        return it->second;
    }

    void Add(int page, Severity severity, FindingType type, int slot, std::string text, std::string english)
    {
        findings_.push_back(Finding{page, severity, type, slot, std::move(text), std::move(english)});
    }

    const Story& story_;
    const std::string& folder_;
    ImageFolder images_;
    const SjisToUtf8& toUtf8_;
    std::array<bool, PageCount> content_{};
    std::array<bool, PageCount> reached_{};
    std::unordered_map<std::string, ImageProblem> imageFound_;
    std::vector<Finding> findings_;
};

} // namespace

// Turns an image name into the folder path it names: bytes up to 0x20 are trimmed from both ends,
// an address with a scheme gives "", tabs and line breaks are skipped, '?' or '#' ends the path,
// %XX is decoded and '\' becomes '/'. " pics\a%20b.jpg?x " gives "pics/a b.jpg".
std::string ImageFileName(std::string_view name, bool stillSjis)
{
    // As the browser's address parser: blanks and control characters around
    // the address go, tabs and line breaks inside it are skipped.
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= 0x20)
        name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20)
        name.remove_suffix(1);
    if (IsUrlWithScheme(name))
        return {};
    // A name still in Shift_JIS is stepped through by character, so a 0x5C second byte stays.
    std::string path;
    std::size_t i = 0;
    while (i < name.size()) {
        const char c = name[i];
        // A two-byte Shift_JIS character is copied whole, so its 0x5C second byte is not turned
        // into '/'; without stillSjis every step is one byte.
        const std::size_t len = stillSjis ? SjisCharLength(name, i) : 1;
        if (len == 2) {
            path.append(name.substr(i, 2));
        } else if (c == '\t' || c == '\n' || c == '\r') {
            // skipped
        } else if (c == '?' || c == '#') {
            break;
        } else if (const int escaped = PercentEscapedByte(name, i); escaped >= 0) {
            path += static_cast<char>(escaped);
            i += 3;
            continue;
        } else {
            path += c == '\\' ? '/' : c;
        }
        i += len;
    }
    return path;
}

namespace {

// Calls `found` with each image name of the message's <IMG SRC=...> tags, in order, as a view into it.
template <typename Found>
void ForEachMessageImageName(std::string_view message, Found&& found)
{
    // The match is case-blind but exact: "<IMG  SRC=" or "<IMG border=0 SRC=" is not taken as an
    // image tag.
    static constexpr std::string_view tag = "<IMG SRC=";
    std::size_t pos = 0;
    while (pos < message.size()) {
        // "<" (0x3C) is never the second byte of a character, so every "<"
        // byte starts one and the scan may jump from one to the next.
        pos = message.find('<', pos);
        if (pos == std::string_view::npos)
            break;
        if (!StartsWithNoCase(message, pos, tag)) {
            // No tag here: the scan moves one byte and looks for the next "<".
            ++pos;
            continue;
        }
        pos += tag.size();
        // The browser allows blanks between "=" and the value.
        while (pos < message.size() && IsBlank(message[pos]))
            ++pos;
        std::size_t begin = pos;
        // A quoted value runs to the matching quote; with no closing quote it runs to the end of
        // the message.
        if (pos < message.size() && (message[pos] == '"' || message[pos] == '\'')) {
            const char quote = message[pos];
            begin = ++pos;
            while (pos < message.size() && message[pos] != quote)
                pos += SjisCharLength(message, pos);
            found(message.substr(begin, std::min(pos, message.size()) - begin));
            // The closing quote is stepped over so the scan goes on after it.
            if (pos < message.size())
                ++pos;
        } else {
            // An unquoted value ends at a blank or at ">".
            while (pos < message.size() && !IsBlank(message[pos]) && message[pos] != '>')
                pos += SjisCharLength(message, pos);
            found(message.substr(begin, std::min(pos, message.size()) - begin));
        }
    }
}

} // namespace

std::vector<std::string> StoryImageNames(const Story& story)
{
    // A story names the same few images on many pages: each is looked up among
    // the names so far before it is copied out.
    std::vector<std::string> names;
    // Empty names are dropped and each name is kept once, in the order first found over all pages.
    const auto add = [&names](std::string_view name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    };
    for (const Page& page : story.pages) {
        ForEachMessageImageName(page.message, add);
        for (const Link& link : page.links)
            add(LinkImageName(link.text));
    }
    return names;
}

std::vector<std::string> MessageImageNames(std::string_view message)
{
    std::vector<std::string> names;
    // Duplicates are kept here; CheckPage drops them itself.
    ForEachMessageImageName(message, [&names](std::string_view name) { names.emplace_back(name); });
    return names;
}

std::string LinkImageName(std::string_view linkText)
{
    // Without ".jpg" or ".gif" the text is scanned as a message, so an image tag written in the
    // link text still gives its name.
    if (!IsImageLinkText(linkText)) {
        // A link text may also be an image tag of its own (a dropped PNG is).
        const std::vector<std::string> names = MessageImageNames(linkText);
        return names.empty() ? std::string() : names.front();
    }
    // The game writes the whole text into an unquoted SRC attribute.
    std::string tag = "<IMG SRC=";
    tag += linkText;
    tag += " border=0>";
    const std::vector<std::string> names = MessageImageNames(tag);
    return names.empty() ? std::string() : names.front();
}

std::vector<Finding> CheckStory(const Story& story, const std::string& storyFolder)
{
    // A default-made converter tests false in StoryChecker, so names stay Shift_JIS bytes and are
    // shown escaped.
    return CheckStory(story, storyFolder, SjisToUtf8());
}

std::vector<Finding> CheckStory(const Story& story, const std::string& storyFolder, const SjisToUtf8& toUtf8)
{
    return StoryChecker(story, storyFolder, toUtf8).Run();
}

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    // Reached only for a value that is not one of the three enumerators.
    return "note";
}

const char* FindingTypeKey(FindingType type)
{
    switch (type) {
    case FindingType::LinkToEmptyPage: return "link-to-empty-page";
    case FindingType::TargetOutOfRange: return "target-out-of-range";
    case FindingType::TimerToEmptyPage: return "timer-to-empty-page";
    case FindingType::FirstPageEmpty: return "first-page-empty";
    case FindingType::Unreachable: return "unreachable";
    case FindingType::OneSecondTimer: return "one-second-timer";
    case FindingType::MissingImage: return "missing-image";
    case FindingType::ImageOutsideFolder: return "image-outside-folder";
    case FindingType::LinkTextMended: return "link-text-mended";
    case FindingType::Ending: return "ending";
    }
    // Reached only for a value that is not one of the listed types.
    return "unknown";
}

FindingCounts CountFindings(const std::vector<Finding>& findings)
{
    // Each finding adds one to the count for its severity.
    FindingCounts counts;
    for (const Finding& f : findings) {
        switch (f.severity) {
        case Severity::Error: ++counts.errors; break;
        case Severity::Warning: ++counts.warnings; break;
        case Severity::Note: ++counts.notes; break;
        }
    }
    return counts;
}

} // namespace qor
