/*
 * Builds the single-file HTML player: a UTF-8 page carrying a content security policy, the game's
 * style sheet and script, and the story as JSON, with images embedded as base64 data URIs.
 * PlayerFileBuilder::Run first decodes every page with content, which records text events and
 * looks up each image name once. It then works out an upper bound of the file's size and refuses
 * when that is over options.maxFileBytes. Only then does it write the HTML, reading each image as
 * its turn comes, and afterwards it turns the recorded events into warnings. The free functions at
 * the end pick the story's language and supply the JSON and Base64 encoders.
 */
#include "generate/player_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

#include "encoding/sjis.h"
#include "generate/player_assets.h"
#include "platform/file_error.h"
#include "story/story_check.h"

namespace qor {

namespace {

// FNV-1a of everything the story holds: progress belongs to this story, not
// to every player file opened from the same disk.
std::string StoryId(const Story& story)
{
    // Every piece is followed by a 0xFF byte, so moving bytes between neighbouring fields changes
    // the hash: title "ab" with message "" differs from title "a" with message "b". Numbers are
    // added as their decimal text.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const auto add = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
        hash ^= 0xFF;  // a separator no Shift_JIS text holds
        hash *= 0x100000001b3ULL;
    };
    const auto addNumber = [&add](std::int32_t n) { add(std::to_string(n)); };
    add(story.title);
    addNumber(story.width);
    addNumber(story.height);
    for (const Page& page : story.pages) {
        add(page.message);
        for (const Link& link : page.links) {
            add(link.text);
            addNumber(link.target);
        }
        addNumber(page.timerSeconds);
        addNumber(page.timerTarget);
    }
    char text[17];
    // The 64-bit hash is written as 16 lowercase hex digits, zero-padded.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string HexToBytes(std::string_view hex)
{
    std::string bytes;
    // Two hex digits per byte: "3fA0" gives the bytes 0x3F and 0xA0. A last digit without a
    // partner is not read.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        // (c | 0x20) lowers an uppercase letter, so 'A' and 'a' both give 10.
        const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return bytes;
}

// In the <title> element entities still count, as on the classic pages; only
// a "<" could end it early.
std::string TitleElementText(std::string_view utf8)
{
    // Example: "a<b" becomes "a&lt;b", while "&amp;" passes through unchanged and shows as "&".
    std::string out;
    for (const char c : utf8) {
        if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

// JSON string text for a <script> element, byte by byte, into anything that
// takes characters and pieces: the file itself, or a count of its size.
template <class Out>
void AppendJsonForScript(Out& out, std::string_view utf8)
{
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '"': out += std::string_view("\\\""); continue;
        case '\\': out += std::string_view("\\\\"); continue;
        case '\n': out += std::string_view("\\n"); continue;
        case '\r': out += std::string_view("\\r"); continue;
        case '\t': out += std::string_view("\\t"); continue;
        case '<': out += std::string_view("\\u003c"); continue;
        case '>': out += std::string_view("\\u003e"); continue;
        case '&': out += std::string_view("\\u0026"); continue;
        default: break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += std::string_view(escape, 6);
        } else if (c == '\xE2' && utf8.substr(i + 1, 2) == "\x80\xA8") {
            out += std::string_view("\\u2028");
            // Skips the two continuation bytes the escape already stands for.
            i += 2;
        } else if (c == '\xE2' && utf8.substr(i + 1, 2) == "\x80\xA9") {
            out += std::string_view("\\u2029");
            i += 2;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Counts what AppendJsonForScript would write.
struct SizeCount {
    // Given a SizeCount, the template adds up lengths only, so the planned size and the written
    // text escape in exactly the same way.
    std::uint64_t bytes = 0;
    SizeCount& operator+=(char) { ++bytes; return *this; }
    SizeCount& operator+=(std::string_view text) { bytes += text.size(); return *this; }
};

std::uint64_t JsonForScriptSize(std::string_view utf8)
{
    SizeCount count;
    AppendJsonForScript(count, utf8);
    return count.bytes;
}

std::uint64_t Base64Size(std::uint64_t bytes)
{
    // Four characters per started group of three bytes: 0 gives 0, 1 and 3 give 4, and 4 gives 8.
    return (bytes + 2) / 3 * 4;
}

// A page's texts, decoded.
struct PageText {
    int number = 0;
    std::string message;
    std::array<std::string, LinkCount> links;  // the HTML each link shows
};

// What a page reported, in the order it came: a text with bytes that did not
// decode or with a style element, or an image name (index into the names).
struct PageEvent {
    // name is -1 for a text event, and type applies only then; an image event has an empty what.
    int page = 0;
    std::string what;  // the text: "message", "link 2"
    int name = -1;
    PlayerWarningType type = PlayerWarningType::UndecodableText;  // of a text
};

// Whether the HTML holds a style element, which the player leaves out.
bool HoldsStyleElement(std::string_view html)
{
    // Looks at the six bytes after each '<', lowercased, for "style" followed by '>', '/' or
    // whitespace, so "<STYLE>" and "<style type=x>" count and "<styles>" does not. Once fewer than
    // six bytes follow a '<', every later '<' has fewer still, so the search can stop with false.
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        std::string_view tag = html.substr(at + 1, 6);
        if (tag.size() < 6)
            return false;
        std::string lower(tag);
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower.starts_with("style") && (lower[5] == '>' || lower[5] == '/' || lower[5] == ' ' || lower[5] == '\t'
                                           || lower[5] == '\n' || lower[5] == '\r' || lower[5] == '\f'))
            return true;
    }
    return false;
}

// An image name as the pages write it, and what it came to.
struct ImageName {
    // problem applies to Kind::Problem, and file to Kind::File.
    std::string utf8;
    enum class Kind { Inline, External, File, Problem } kind = Kind::Problem;
    ImageProblem problem = ImageProblem::Missing;
    int file = -1;  // index into the files, for Kind::File
};

// A file to embed, however many names show it.
struct EmbeddedFile {
    ImageFile file;
    // plannedSize keeps the size at lookup, while file.size is what Read last found; AppendImages
    // charges their difference to slack_.
    std::uint64_t plannedSize = 0;  // its size when the file's size was worked out
    int data = -1;                  // index of its data: URI, once embedded
};

// BuildPlayerFile makes a new builder for each call and calls Run once on it. Run fills pages_,
// names_, files_ and events_ in page order, and Html and Warnings then read them.
class PlayerFileBuilder {
public:
    PlayerFileBuilder(const Story& story, const PlayerOptions& options, const PlayerImages& images,
                      const SjisDecoder& decode)
        : story_(story), options_(options), images_(images), folder_(images.storyFolder), decode_(decode)
    {
    }

    PlayerFile Run()
    {
        for (int n = 1; n <= PageCount; ++n) {
            if (PageHasContent(story_, n))
                pages_.push_back(DecodePage(n));
        }
        DecodedText title = decode_(story_.title);
        // The limit is checked before any image is read, with each file counted at its looked-up
        // size. The rest below the limit becomes slack_ for files that grew since then. Example: a
        // 10 MiB limit and a 9 MiB plan leave 1 MiB.
        const std::uint64_t size = PlannedSize(title.utf8);
        if (size > options_.maxFileBytes)
            throw FileError(TooLargeText(size, false), TooLargeText(size, true));

        PlayerFile file;
        slack_ = options_.maxFileBytes - size;
        file.html = Html(title.utf8, size);
        file.imageModes = imageModes_;
        // Warnings come after Html, because an image that failed to read while being embedded
        // shows as not embedded only after AppendImages.
        file.warnings = Warnings();
        if (title.undecodable)
            file.warnings.push_back({0, PlayerWarningType::UndecodableText, "title"});
        return file;
    }

private:
    std::string TooLargeText(std::uint64_t size, bool english) const
    {
        char mib[32];
        // The size is shown with one decimal and the limit with %g: 22020096 bytes prints "21.0",
        // and a 20 MiB limit prints "20".
        std::snprintf(mib, sizeof mib, "%.1f", static_cast<double>(size) / (1 << 20));
        char limitMib[32];
        std::snprintf(limitMib, sizeof limitMib, "%g", static_cast<double>(options_.maxFileBytes) / (1 << 20));
        const std::string limit = limitMib;
        if (english)
            return "the player file would be " + std::string(mib) + " MiB (" + std::to_string(size)
                   + " bytes, images included), over the limit of " + limit + " MiB; nothing was written";
        return "ゲームのファイルが " + std::string(mib) + " MiB (" + std::to_string(size) + " バイト、画像を含む) になり、上限の "
               + limit + " MiB を超えるので書き出しません";
    }

    std::string Decoded(std::string_view sjis, int page, const std::string& what)
    {
        DecodedText text = decode_(sjis);
        // A text can record two events, undecodable bytes first and then a style element; the
        // first uses PageEvent's default type.
        if (text.undecodable)
            events_.push_back({page, what, -1});
        if (HoldsStyleElement(text.utf8))
            events_.push_back({page, what, -1, PlayerWarningType::StyleElement});
        return std::move(text.utf8);
    }

    PageText DecodePage(int number)
    {
        const Page& page = story_.pages[static_cast<std::size_t>(number - 1)];
        PageText text;
        text.number = number;
        // In stored form: the player turns each "::" into "<BR>", which keeps the
        // file smaller than carrying the escaped tags.
        text.message = Decoded(page.message, number, "message");
        for (const std::string& name : MessageImageNames(page.message))
            Refer(name, number);
        for (int k = 0; k < LinkCount; ++k) {
            const Link& link = page.links[static_cast<std::size_t>(k)];
            const bool image = IsImageLinkText(link.text);
            // An image link is decoded as the same IMG element the classic pages write, so the
            // player shows it as HTML.
            text.links[static_cast<std::size_t>(k)] =
                    Decoded(image ? "<IMG SRC=" + link.text + " border=0>" : link.text, number,
                            "link " + std::to_string(k + 1));
            // Refer is called for every link; it returns at once when the name is empty.
            Refer(LinkImageName(link.text), number);
        }
        return text;
    }

    // Notes that the page shows the image, looking the name up the first time.
    void Refer(const std::string& sjisName, int page)
    {
        // Names are keyed by their decoded UTF-8, so a name on several pages is looked up once.
        // Each showing still records an event, so each page can get its own warning.
        if (sjisName.empty())
            return;
        const std::string utf8 = decode_(sjisName).utf8;
        auto [it, isNew] = nameIndex_.try_emplace(utf8, static_cast<int>(names_.size()));
        if (isNew)
            names_.push_back(LookUp(utf8));
        events_.push_back({page, {}, it->second});
    }

    ImageName LookUp(const std::string& utf8)
    {
        ImageName name;
        name.utf8 = utf8;
        // data: URIs stay inline, and URLs with a scheme are external; any other name is searched
        // for in the story folder.
        if (utf8.starts_with("data:")) {
            name.kind = ImageName::Kind::Inline;
            return name;
        }
        if (IsUrlWithScheme(utf8)) {
            name.kind = ImageName::Kind::External;
            return name;
        }
        ImageFile file = folder_.Find(utf8, false);
        // A file over MaxEmbeddedImageBytes counts as not found with TooLarge, so it gets no place
        // among the files.
        if (file.found() && file.size > MaxEmbeddedImageBytes)
            file.problem = ImageProblem::TooLarge;
        if (!file.found()) {
            name.problem = file.problem;
            return name;
        }
        // The same file under another name ("img.jpg?1", "./img.jpg", a second name) is embedded once.
        const auto key = std::make_pair(file.device, file.inode);
        auto [it, isNew] = fileIndex_.try_emplace(key, static_cast<int>(files_.size()));
        if (isNew) {
            const std::uint64_t planned = file.size;
            files_.push_back({std::move(file), planned, -1});
        }
        name.kind = ImageName::Kind::File;
        name.file = it->second;
        return name;
    }

    std::uint64_t PlannedSize(const std::string& title) const
    {
        // An upper bound, not an exact count. It allows 4096 bytes for the fixed text and four
        // bytes per title byte, since "<" grows to "&lt;". Each page, link, file and name gets a
        // fixed allowance for keys, numbers and punctuation, added to its exact escaped length or
        // Base64 size.
        std::uint64_t size = 4096 + title.size() * 4 + player_assets::Script.size() + player_assets::Style.size();
        for (const PageText& page : pages_) {
            size += 64 + JsonForScriptSize(page.message);
            for (const std::string& link : page.links)
                size += 16 + JsonForScriptSize(link);
        }
        for (const EmbeddedFile& file : files_)
            size += 48 + Base64Size(file.plannedSize);
        for (const ImageName& name : names_)
            size += 16 + JsonForScriptSize(name.utf8);
        return size;
    }

    void AppendPage(std::string& out, const PageText& text) const
    {
        const Page& page = story_.pages[static_cast<std::size_t>(text.number - 1)];
        // Writes "N":{"message":…,"links":[[text,target],…],"timer":s,"timerTarget":t}.
        out += '"';
        out += std::to_string(text.number);
        out += "\":{\"message\":";
        AppendJsonForScript(out, text.message);
        out += ",\"links\":[";
        for (int k = 0; k < LinkCount; ++k) {
            if (k > 0)
                out += ',';
            out += '[';
            AppendJsonForScript(out, text.links[static_cast<std::size_t>(k)]);
            out += ',';
            out += std::to_string(page.links[static_cast<std::size_t>(k)].target);
            out += ']';
        }
        out += "],\"timer\":";
        // timer is 0 when the page has no countdown, while timerTarget is always written as
        // stored.
        out += std::to_string(HasCountdown(page) ? page.timerSeconds : 0);
        out += ",\"timerTarget\":";
        out += std::to_string(page.timerTarget);
        out += '}';
    }

    // Each file is read as its turn comes and its bytes dropped after, so the
    // images are held once: in the file being made. A file that grew since
    // the size was worked out takes from what was left below the limit; when
    // nothing is left the file is not made.
    void AppendImages(std::string& out)
    {
        out += ",\"imageData\":[";
        std::string bytes;
        int embedded = 0;
        for (EmbeddedFile& file : files_) {
            std::string_view type;
            // A file that can no longer be read is skipped and its planned share returned to
            // slack_. Its data stays -1, so no name maps to it and Warnings reports it.
            if (folder_.Read(file.file, MaxEmbeddedImageBytes, images_.isSvg, bytes, type) != ImageProblem::None) {
                slack_ += Base64Size(file.plannedSize);
                continue;
            }
            const std::uint64_t grown = Base64Size(file.file.size);
            // Example: planned 3000 bytes (Base64 4000) with slack 100. If the file now has 3090
            // bytes (Base64 4120), the growth of 120 exceeds 100, and the error names a size 20
            // bytes over the limit. A file that shrank adds to slack_ instead.
            if (grown > Base64Size(file.plannedSize) + slack_) {
                const std::uint64_t size = options_.maxFileBytes + grown - Base64Size(file.plannedSize) - slack_;
                throw FileError(TooLargeText(size, false), TooLargeText(size, true));
            }
            slack_ = slack_ + Base64Size(file.plannedSize) - grown;
            // The modes of all embedded files are ANDed together, from 07777 down, so only bits
            // every embedded image has remain.
            imageModes_ &= file.file.mode;
            if (embedded > 0)
                out += ',';
            out += "\"data:";
            out += type;
            out += ";base64,";
            AppendBase64(out, bytes);
            out += '"';
            // data counts only the files actually embedded, so it can differ from the file's index
            // in files_.
            file.data = embedded++;
        }
        out += "],\"images\":{";
        bool first = true;
        for (const ImageName& name : names_) {
            // Only names of embedded files enter the map, and several names of one file share its
            // data index.
            if (name.kind != ImageName::Kind::File || files_[static_cast<std::size_t>(name.file)].data < 0)
                continue;
            if (!first)
                out += ',';
            first = false;
            AppendJsonForScript(out, name.utf8);
            out += ':';
            out += std::to_string(files_[static_cast<std::size_t>(name.file)].data);
        }
        out += '}';
    }

    std::string Html(const std::string& title, std::uint64_t size)
    {
        std::string out;
        out.reserve(static_cast<std::size_t>(size));
        // options.language when it is set; otherwise the language is guessed from the story's
        // bytes.
        const bool english = options_.language.value_or(LanguageOfStory(story_)) == Language::English;
        out += english ? "<!DOCTYPE html>\n<html lang=\"en\">\n" : "<!DOCTYPE html>\n<html lang=\"ja\">\n";
        out += "<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-";
        // The policy takes hash sources in Base64, so the hex digests are turned into bytes and
        // encoded. Only that script and that style sheet may run, and images may come only from
        // data: URIs.
        AppendBase64(out, HexToBytes(player_assets::ScriptSha256Hex));
        // Only the game's own style sheet is a style element here: one in a message (an imported Twine
        // passage may hold one) could hide the game's buttons. Style attributes stay the author's.
        out += "'; style-src 'sha256-";
        AppendBase64(out, HexToBytes(player_assets::StyleSha256Hex));
        out += "'; style-src-attr 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'\">\n"
               "<meta name=\"color-scheme\" content=\"light dark\">\n"
               "<meta name=\"generator\" content=\"QOR Maker ";
        out += GeneratorNotice;
        out += "\">\n<title>";
        out += TitleElementText(title);
        out += "</title>\n<style>";
        out += player_assets::Style;
        out += "</style>\n</head>\n<body>\n<main id=\"game\">\n<noscript>";
        out += english ? "Please turn on JavaScript to play this game."
                       : "このゲームを遊ぶには JavaScript を有効にしてください。";
        // The story sits in an application/json script element that is never executed; the player
        // script reads it.
        out += "</noscript>\n</main>\n<script type=\"application/json\" id=\"story\">";
        out += "{\"id\":\"";
        out += StoryId(story_);
        out += "\",\"width\":";
        out += std::to_string(story_.width);
        out += ",\"height\":";
        out += std::to_string(story_.height);
        out += ",\"style\":";
        out += std::to_string(static_cast<int>(options_.style));
        out += ",\"keepLinkOrder\":";
        out += options_.keepLinkOrder ? "true" : "false";
        out += ",\"forAuthor\":";
        out += options_.forAuthor ? "true" : "false";
        out += english ? ",\"lang\":\"en\"" : ",\"lang\":\"ja\"";
        out += ",\"pages\":{";
        for (const PageText& page : pages_) {
            // Comparing addresses finds the first page, which gets no comma before it.
            if (&page != &pages_.front())
                out += ',';
            AppendPage(out, page);
        }
        out += '}';
        AppendImages(out);
        out += "}</script>\n<script>";
        out += player_assets::Script;
        out += "</script>\n</body>\n</html>\n";
        return out;
    }

    // Each image that cannot be embedded is reported once on each page that shows it.
    std::vector<PlayerWarning> Warnings() const
    {
        std::vector<PlayerWarning> warnings;
        // Text events always become warnings. An image event becomes one only when WarningOf finds
        // a problem and the same page, type and name are not listed yet.
        for (const PageEvent& event : events_) {
            if (event.name < 0) {
                warnings.push_back({event.page, event.type, event.what});
                continue;
            }
            const ImageName& name = names_[static_cast<std::size_t>(event.name)];
            const std::optional<PlayerWarningType> type = WarningOf(name);
            if (!type)
                continue;
            const PlayerWarning warning{event.page, *type, name.utf8};
            const bool known = std::any_of(warnings.begin(), warnings.end(), [&](const PlayerWarning& w) {
                return w.page == warning.page && w.type == warning.type && w.subject == warning.subject;
            });
            if (!known)
                warnings.push_back(warning);
        }
        return warnings;
    }

    std::optional<PlayerWarningType> WarningOf(const ImageName& name) const
    {
        // Inline images and embedded files never warn. A file that was found but not embedded
        // takes the problem its ImageFile holds; None there reports as MissingImage. NotAFile,
        // NotAnImage and TooLarge all report as NotAnImage.
        ImageProblem problem = name.problem;
        switch (name.kind) {
        case ImageName::Kind::Inline: return std::nullopt;
        case ImageName::Kind::External: return PlayerWarningType::ExternalImage;
        case ImageName::Kind::File: {
            const EmbeddedFile& file = files_[static_cast<std::size_t>(name.file)];
            if (file.data >= 0)
                return std::nullopt;
            problem = file.file.problem;
            break;
        }
        case ImageName::Kind::Problem: break;
        }
        switch (problem) {
        case ImageProblem::None:
        case ImageProblem::Missing: return PlayerWarningType::MissingImage;
        case ImageProblem::Outside: return PlayerWarningType::OutsideImage;
        case ImageProblem::Unreadable: return PlayerWarningType::UnreadableImage;
        case ImageProblem::NotAFile:
        case ImageProblem::NotAnImage:
        case ImageProblem::TooLarge: return PlayerWarningType::NotAnImage;
        }
        // Reached only for a problem value outside the listed cases.
        return PlayerWarningType::MissingImage;
    }

    const Story& story_;
    const PlayerOptions& options_;
    const PlayerImages& images_;
    const ImageFolder folder_;
    const SjisDecoder& decode_;
    std::vector<PageText> pages_;
    std::vector<PageEvent> events_;
    std::vector<ImageName> names_;
    std::unordered_map<std::string, int> nameIndex_;
    std::vector<EmbeddedFile> files_;
    // Keyed by device and inode, so the same file under any name maps to one entry.
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> fileIndex_;
    std::uint64_t slack_ = 0;  // what the file may still grow by below its limit
    unsigned imageModes_ = 07777;
};

} // namespace

namespace {

bool HoldsJapanese(std::string_view sjis)
{
    // Steps by SjisCharLength, so a trail byte is never read as a lead byte. A lead byte, or a
    // single byte in the half-width katakana range 0xA1 to 0xDF, counts as Japanese.
    for (std::size_t i = 0; i < sjis.size(); i += SjisCharLength(sjis, i)) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (IsSjisLeadByte(c) || (c >= 0xA1 && c <= 0xDF))
            return true;
    }
    return false;
}

} // namespace

Language LanguageOfStory(const Story& story)
{
    // Japanese as soon as the title, any message or any link text holds such a byte; English when
    // none does, an empty story included.
    if (HoldsJapanese(story.title))
        return Language::Japanese;
    for (const Page& page : story.pages) {
        if (HoldsJapanese(page.message))
            return Language::Japanese;
        for (const Link& link : page.links) {
            if (HoldsJapanese(link.text))
                return Language::Japanese;
        }
    }
    return Language::English;
}

PlayerFile BuildPlayerFile(const Story& story, const PlayerOptions& options, const PlayerImages& images,
                           const SjisDecoder& decode)
{
    return PlayerFileBuilder(story, options, images, decode).Run();
}

std::string JsonStringForScript(std::string_view utf8)
{
    std::string out;
    // Reserves one eighth extra plus the quotes; more escapes make the string grow past that.
    out.reserve(utf8.size() + utf8.size() / 8 + 2);
    AppendJsonForScript(out, utf8);
    return out;
}

void AppendBase64(std::string& out, std::string_view bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Standard Base64 with '=' padding, written in place after growing out once to the exact size.
    // Example: "Ma" gives "TWE=", and "M" gives "TQ==".
    const std::size_t start = out.size();
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* p = out.data() + start;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        *p++ = digits[group >> 18];
        *p++ = digits[(group >> 12) & 63];
        *p++ = digits[(group >> 6) & 63];
        *p++ = digits[group & 63];
    }
    if (i < bytes.size()) {
        // two tells whether the final group holds two bytes, ending in one '=', or one byte,
        // ending in two.
        const bool two = i + 1 < bytes.size();
        const std::uint32_t group = byte(i) << 16 | (two ? byte(i + 1) << 8 : 0);
        *p++ = digits[group >> 18];
        *p++ = digits[(group >> 12) & 63];
        *p++ = two ? digits[(group >> 6) & 63] : '=';
        *p++ = '=';
    }
}

std::string Base64(std::string_view bytes)
{
    std::string out;
    AppendBase64(out, bytes);
    return out;
}

} // namespace qor
