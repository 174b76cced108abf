/*
 * Renders a Story as Twee 3 for Harlowe: the StoryTitle and StoryData passages first, then one
 * passage per page that has content, then a closing passage if any timer closes the game. Each
 * stored text passes through Utf8Texts, which converts Shift_JIS to UTF-8 and records a warning,
 * with its page and link, for any text that does not convert exactly. A page's message lines come
 * first, then a blank line, then its links and timer; message and link lines go through
 * EscapeTextLine, so none can be read back as a header.
 */
#include "twine/twee_writer.h"

#include <cstdio>
#include <random>

#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "twine/plain_text.h"
#include "story/stored_form.h"
#include "twine/twee_format.h"

namespace qor::twine {

namespace {

// Where page N's tile stands on Twine's story map: rows of ten.
std::string TileMetadata(int number)
{
    // Page 1 sits at 25,25 and page 12 at 150,150, so tiles 100 wide stand 125 apart.
    const int x = 25 + 125 * ((number - 1) % 10);
    const int y = 25 + 125 * ((number - 1) / 10);
    return "{\"position\":\"" + std::to_string(x) + "," + std::to_string(y) + "\",\"size\":\"100,100\"}";
}

// Holds a reference to the caller's warning list, so that list must outlive the converter.
class Utf8Texts {
public:
    explicit Utf8Texts(std::vector<Problem>& warnings) : warnings_(warnings) {}

    std::string operator()(std::string_view sjis, Problem::Place place, int page = 0, int link = 0)
    {
        std::string utf8;
        // An exact conversion also has its character references decoded; otherwise the warning
        // names the page and link (0 where none applies, as for the title), and the text is
        // decoded as it is shown.
        if (AppendSjisAsUtf8Exact(sjis, utf8)) {
            DecodeReferences(utf8);
            return utf8;
        }
        warnings_.push_back(
                Problem{.kind = Problem::Kind::NotShiftJis, .page = page, .link = link, .place = place});
        return DecodeSjisShownToUtf8(sjis);
    }

private:
    std::vector<Problem>& warnings_;
};

// The lines of a message read from its stored form (FromStoredForm), in UTF-8.
std::vector<std::string_view> MessageLines(std::string_view text)
{
    // Splits only at CRLF, so a lone LF stays inside a line: "a\r\nb" gives "a" and "b", and
    // "a\r\n" gives "a" and an empty line. The views point into text, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", from);
        if (at == std::string_view::npos)
            break;
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

std::string LinkLine(const std::string& text, std::int32_t target)
{
    const std::string name = std::to_string(target);
    // Harlowe would end a [[...]] link at a "]" in its text or read one that
    // starts with "[" differently: the macro takes any text.
    if (text.find(']') != std::string::npos || text.starts_with("["))
        return "(link-goto: " + HarloweString(text) + ", " + HarloweString(name) + ")";
    // For example, the text "Go" linking to page 3 gives "[[Go->3]]".
    return "[[" + text + "->" + name + "]]";
}

std::string TimerTargetName(std::int32_t target)
{
    return target == CloseTarget ? std::string(ClosePassageName) : std::to_string(target);
}

} // namespace

std::string NewIfid()
{
    std::random_device device;
    // Two draws from random_device, one shifted up 32 bits, seed the 64-bit generator; two of its
    // outputs fill the 16 bytes, low byte first.
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t value = random();
        for (int k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 36 characters (hex digits grouped 8-4-4-4-12) plus the terminating NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string StoryToTwee(const Story& story, std::string_view ifid, std::vector<Problem>& warnings)
{
    Utf8Texts utf8(warnings);
    std::string out;
    out.reserve(4096);
    // The title is HTML here and a plain name in Twine: what it shows is written.
    out += ":: StoryTitle\n" + EscapeTextLine(PlainTextOfHtml(utf8(story.title, Problem::Place::Title))) + "\n\n";
    // qor-window is written as "width,height" for ReadStoryData to read back; start always names
    // page 1.
    out += ":: StoryData\n{\n  \"ifid\": \"" + std::string(ifid) + "\",\n  \"format\": \"Harlowe\",\n"
           "  \"format-version\": \"3.3.9\",\n  \"start\": \"1\",\n  \"qor-window\": \""
           + std::to_string(story.width) + "," + std::to_string(story.height) + "\"\n}\n\n";

    bool needsClose = false;
    for (int n = 1; n <= PageCount; ++n) {
        const Page& page = story.pages[n - 1];
        if (!PageHasContent(page))
            continue;
        out += ":: " + std::to_string(n) + " " + TileMetadata(n) + "\n";
        std::string moves;  // links and timer, after a blank line below the message
        for (int k = 0; k < LinkCount; ++k) {
            const Link& link = page.links[k];
            if (!link.text.empty())
                moves += EscapeTextLine(LinkLine(utf8(link.text, Problem::Place::LinkText, n, k + 1),
                                                 link.target))
                         + "\n";
        }
        if (HasCountdown(page)) {
            moves += "(after: " + std::to_string(page.timerSeconds) + "s)[(go-to: "
                     + HarloweString(TimerTargetName(page.timerTarget)) + ")]\n";
            // Remembered so that the closing passage is written once, after all pages, however
            // many timers lead to it.
            needsClose = needsClose || page.timerTarget == CloseTarget;
        }
        if (!page.message.empty()) {
            const std::string message = utf8(FromStoredForm(page.message), Problem::Place::Message, n);
            for (const std::string_view line : MessageLines(message))
                out += EscapeTextLine(line) + "\n";
            // The blank line between the message and the moves is written only when both exist.
            if (!moves.empty())
                out += "\n";
        }
        // The trailing "\n" leaves a blank line between passages, which the reader drops again.
        out += moves + "\n";
    }
    if (needsClose) {
        // The closing passage carries CloseTag, and its map tile is worked out from CloseTarget as
        // if it were a page number.
        out += ":: " + EscapeName(ClosePassageName) + " [" + std::string(CloseTag) + "] " + TileMetadata(CloseTarget)
               + "\nおわり\n(link: \"最初から\")[(restart:)]\n\n";
    }
    // One line break ends the file, not a blank line.
    out.pop_back();
    return out;
}

} // namespace qor::twine
