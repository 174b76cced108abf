#include "generate/player_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "generate/player_assets.h"
#include "story/story_check.h"

namespace qor {

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// An SVG file is text: an optional byte-order mark, blanks, an XML declaration
// or comments, and an <svg> element within its first kilobyte.
bool LooksLikeSvg(std::string_view bytes)
{
    std::string_view head = bytes.substr(0, 1024);
    if (StartsWith(head, "\xEF\xBB\xBF"))
        head.remove_prefix(3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || head[first] != '<')
        return false;
    return head.find("<svg") != std::string_view::npos;
}

// FNV-1a of everything the story holds: progress belongs to this story, not
// to every player file opened from the same disk.
std::string StoryId(const Story& story)
{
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
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string HexToBytes(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return bytes;
}

// In the <title> element entities still count, as on the classic pages; only
// a "<" could end it early.
std::string TitleElementText(std::string_view utf8)
{
    std::string out;
    for (const char c : utf8) {
        if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

enum class ImageState { Embedded, Missing, NotAnImage, External, Inline };

struct EmbeddedImage {
    std::string name;  // UTF-8, as the page's HTML names it
    std::string_view type;
    std::string bytes;
};

class PlayerFileBuilder {
public:
    PlayerFileBuilder(const Story& story, LinkStyle style, const std::string& folder, const SjisDecoder& decode)
        : story_(story), style_(style), folder_(folder), decode_(decode)
    {
    }

    PlayerFile Run()
    {
        std::string pages;
        for (int n = 1; n <= PageCount; ++n) {
            if (!PageHasContent(story_, n))
                continue;
            if (!pages.empty())
                pages += ',';
            pages += '"';
            pages += std::to_string(n);
            pages += "\":";
            AppendPage(pages, n);
        }

        PlayerFile file;
        file.html = Html(Decoded(story_.title, 0, "title"), pages);
        file.warnings = std::move(warnings_);
        return file;
    }

private:
    std::string Decoded(std::string_view sjis, int page, const char* what)
    {
        DecodedText text = decode_(sjis);
        if (text.undecodable)
            warnings_.push_back({page, PlayerWarningType::UndecodableText, what});
        return std::move(text.utf8);
    }

    void AppendPage(std::string& out, int number)
    {
        const Page& page = story_.pages[static_cast<std::size_t>(number - 1)];
        out += "{\"message\":";
        // In stored form: the player turns each "::" into "<BR>", which keeps the
        // file smaller than carrying the escaped tags.
        out += JsonStringForScript(Decoded(page.message, number, "message"));
        for (const std::string& name : MessageImageNames(page.message))
            Embed(name, number);
        out += ",\"links\":[";
        for (int k = 0; k < LinkCount; ++k) {
            const Link& link = page.links[static_cast<std::size_t>(k)];
            if (k > 0)
                out += ',';
            out += '[';
            std::string html;
            if (IsImageLinkText(link.text)) {
                html = "<IMG SRC=" + link.text + " border=0>";
                Embed(LinkImageName(link.text), number);
            } else {
                html = link.text;
            }
            const std::string what = "link " + std::to_string(k + 1);
            out += JsonStringForScript(Decoded(html, number, what.c_str()));
            out += ',';
            out += std::to_string(link.target);
            out += ']';
        }
        out += "],\"timer\":";
        out += std::to_string(HasCountdown(page) ? page.timerSeconds : 0);
        out += ",\"timerTarget\":";
        out += std::to_string(page.timerTarget);
        out += '}';
    }

    // Adds the image to the file once, and warns on each page that shows it
    // when it cannot be embedded.
    void Embed(const std::string& sjisName, int page)
    {
        if (sjisName.empty())
            return;
        const DecodedText name = decode_(sjisName);
        auto [it, isNew] = images_.try_emplace(name.utf8, ImageState::Missing);
        if (isNew)
            it->second = Load(name.utf8);
        PlayerWarningType type = PlayerWarningType::MissingImage;
        switch (it->second) {
        case ImageState::Embedded:
        case ImageState::Inline:
            return;
        case ImageState::Missing: type = PlayerWarningType::MissingImage; break;
        case ImageState::NotAnImage: type = PlayerWarningType::NotAnImage; break;
        case ImageState::External: type = PlayerWarningType::ExternalImage; break;
        }
        const PlayerWarning warning{page, type, name.utf8};
        for (const PlayerWarning& w : warnings_) {
            if (w.page == page && w.type == type && w.subject == name.utf8)
                return;
        }
        warnings_.push_back(warning);
    }

    ImageState Load(const std::string& name)
    {
        if (StartsWith(name, "data:"))
            return ImageState::Inline;
        if (IsUrlWithScheme(name))
            return ImageState::External;
        if (folder_.empty())
            return ImageState::Missing;
        const std::filesystem::path path = ImagePath(folder_, name, false);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return ImageState::Missing;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size > MaxEmbeddedImageBytes)
            return ImageState::NotAnImage;
        std::ifstream in(path, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
            return ImageState::Missing;
        const std::string_view type = ImageMediaType(bytes);
        if (type.empty())
            return ImageState::NotAnImage;
        embedded_.push_back({name, type, std::move(bytes)});
        return ImageState::Embedded;
    }

    // The file is written into one buffer of its final size: the images make
    // up most of it, and copying a megabyte or two costs more than building it.
    std::string Html(const std::string& title, const std::string& pages) const
    {
        std::size_t size = pages.size() + title.size() + player_assets::Script.size() + player_assets::Style.size() + 2048;
        for (const EmbeddedImage& image : embedded_)
            size += image.name.size() * 2 + image.bytes.size() / 3 * 4 + 64;
        std::string out;
        out.reserve(size);
        out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-";
        AppendBase64(out, HexToBytes(player_assets::ScriptSha256Hex));
        out += "'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'\">\n"
               "<meta name=\"color-scheme\" content=\"light dark\">\n"
               "<meta name=\"generator\" content=\"QOR Maker ";
        out += GeneratorNotice;
        out += "\">\n<title>";
        out += TitleElementText(title);
        out += "</title>\n<style>\n";
        out += player_assets::Style;
        out += "</style>\n</head>\n<body>\n<main id=\"game\">\n"
               "<noscript>このゲームを遊ぶには JavaScript を有効にしてください。</noscript>\n"
               "</main>\n<script type=\"application/json\" id=\"story\">";
        out += "{\"id\":\"";
        out += StoryId(story_);
        out += "\",\"width\":";
        out += std::to_string(story_.width);
        out += ",\"height\":";
        out += std::to_string(story_.height);
        out += ",\"style\":";
        out += std::to_string(static_cast<int>(style_));
        out += ",\"pages\":{";
        out += pages;
        out += "},\"images\":{";
        for (const EmbeddedImage& image : embedded_) {
            if (&image != &embedded_.front())
                out += ',';
            out += JsonStringForScript(image.name);
            out += ":\"data:";
            out += image.type;
            out += ";base64,";
            AppendBase64(out, image.bytes);
            out += '"';
        }
        out += "}}</script>\n<script>";
        out += player_assets::Script;
        out += "</script>\n</body>\n</html>\n";
        return out;
    }

    const Story& story_;
    LinkStyle style_;
    const std::string& folder_;
    const SjisDecoder& decode_;
    std::unordered_map<std::string, ImageState> images_;
    std::vector<EmbeddedImage> embedded_;
    std::vector<PlayerWarning> warnings_;
};

} // namespace

PlayerFile BuildPlayerFile(const Story& story, LinkStyle style, const std::string& storyFolder,
                           const SjisDecoder& decode)
{
    return PlayerFileBuilder(story, style, storyFolder, decode).Run();
}

std::string_view ImageMediaType(std::string_view bytes)
{
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return "image/gif";
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    if (LooksLikeSvg(bytes))
        return "image/svg+xml";
    return {};
}

std::string JsonStringForScript(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8 + 2);
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '<': out += "\\u003c"; continue;
        case '>': out += "\\u003e"; continue;
        case '&': out += "\\u0026"; continue;
        default: break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else if (c == '\xE2' && utf8.substr(i + 1, 2) == "\x80\xA8") {
            out += "\\u2028";
            i += 2;
        } else if (c == '\xE2' && utf8.substr(i + 1, 2) == "\x80\xA9") {
            out += "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

void AppendBase64(std::string& out, std::string_view bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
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
