#include "cli/story_json.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "encoding/sjis_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "story/stored_form.h"

namespace qor {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

constexpr const char* HexKey = "sjis_hex";

// A wrong field: its JSON pointer and what is wrong with it.
struct FieldError : std::runtime_error {
    FieldError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason)
    {
    }
};

QByteArray EncodeSjisStrict(const QString& text, bool* failed)
{
    QStringEncoder encoder("windows-31j");
    QByteArray bytes = encoder.encode(text);
    *failed = encoder.hasError();
    return bytes;
}

std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

OrderedJson TextToJson(const std::string& sjis)
{
    if (std::optional<std::string> utf8 = SjisToUtf8Exact(sjis))
        return *utf8;
    OrderedJson raw = OrderedJson::object();
    raw[HexKey] = ToHex(sjis);
    return raw;
}

const char* TypeName(const Json& value)
{
    return value.type_name();
}

std::string ReadText(const Json& value, const std::string& path)
{
    if (value.is_string())
        return Utf8ToSjisWithReferences(value.get_ref<const std::string&>());
    if (value.is_object() && value.size() == 1 && value.contains(HexKey)) {
        const Json& hex = value[HexKey];
        if (!hex.is_string())
            throw FieldError(path + "/" + HexKey, std::string("expected a string, got ") + TypeName(hex));
        const auto& digits = hex.get_ref<const std::string&>();
        if (digits.size() % 2 != 0)
            throw FieldError(path + "/" + HexKey, "odd number of hexadecimal digits");
        std::string bytes;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            unsigned int byte = 0;
            const char* first = digits.data() + i;
            const auto [end, ec] = std::from_chars(first, first + 2, byte, 16);
            if (ec != std::errc() || end != first + 2)
                throw FieldError(path + "/" + HexKey,
                                 "not a hexadecimal digit at position " + std::to_string(end - digits.data()));
            bytes += static_cast<char>(byte);
        }
        return bytes;
    }
    throw FieldError(path, std::string("expected a string or {\"sjis_hex\": ...}, got ") + TypeName(value));
}

// A text that the story file holds on one line: a line break would split the line.
std::string ReadOneLineText(const Json& value, const std::string& path)
{
    std::string text = ReadText(value, path);
    if (text.find_first_of("\r\n") != std::string::npos)
        throw FieldError(path, "a line break cannot stand in this text");
    return text;
}

std::int64_t ReadInteger(const Json& value, const std::string& path, std::int64_t min, std::int64_t max)
{
    if (!value.is_number_integer())
        throw FieldError(path, std::string("expected an integer, got ") + (value.is_number() ? "a fraction" : TypeName(value)));
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max))
            throw FieldError(path, std::to_string(u) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
        number = static_cast<std::int64_t>(u);
    } else {
        number = value.get<std::int64_t>();
    }
    if (number < min || number > max)
        throw FieldError(path, std::to_string(number) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return number;
}

std::int32_t ReadInt32(const Json& value, const std::string& path)
{
    return static_cast<std::int32_t>(ReadInteger(value, path, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int16_t ReadInt16(const Json& value, const std::string& path)
{
    return static_cast<std::int16_t>(ReadInteger(value, path, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}

// The object's required fields; any other key is refused, so a misspelt one is not lost silently.
const Json& RequireObject(const Json& value, const std::string& path, std::initializer_list<const char*> required,
                          std::initializer_list<const char*> optional = {})
{
    if (!value.is_object())
        throw FieldError(path, std::string("expected an object, got ") + TypeName(value));
    for (const char* key : required) {
        if (!value.contains(key))
            throw FieldError(path + "/" + key, "missing");
    }
    std::set<std::string> known(required.begin(), required.end());
    known.insert(optional.begin(), optional.end());
    for (const auto& item : value.items()) {
        if (!known.count(item.key()))
            throw FieldError(path + "/" + item.key(), "unknown field");
    }
    return value;
}

const Json& RequireArray(const Json& value, const std::string& path, std::size_t size)
{
    if (!value.is_array())
        throw FieldError(path, std::string("expected an array, got ") + TypeName(value));
    if (value.size() != size)
        throw FieldError(path, "expected " + std::to_string(size) + " entries, got " + std::to_string(value.size()));
    return value;
}

Page ReadPage(const Json& value, const std::string& path, int pageNumber)
{
    RequireObject(value, path, {"message", "links", "timer"}, {"page"});
    if (value.contains("page") && ReadInt32(value["page"], path + "/page") != pageNumber)
        throw FieldError(path + "/page", "expected " + std::to_string(pageNumber) + " for entry " +
                                             std::to_string(pageNumber - 1) + " of the pages");
    Page page;
    // Line breaks in a message are what the editor writes as "::".
    page.message = ToStoredForm(ReadText(value["message"], path + "/message"));
    const Json& links = RequireArray(value["links"], path + "/links", LinkCount);
    for (int k = 0; k < LinkCount; ++k) {
        const std::string linkPath = path + "/links/" + std::to_string(k);
        const Json& link = RequireObject(links[k], linkPath, {"text", "target"});
        page.links[k].text = ReadOneLineText(link["text"], linkPath + "/text");
        page.links[k].target = ReadInt32(link["target"], linkPath + "/target");
    }
    const Json& timer = RequireObject(value["timer"], path + "/timer", {"seconds", "target"});
    page.timerSeconds = ReadInt32(timer["seconds"], path + "/timer/seconds");
    page.timerTarget = ReadInt32(timer["target"], path + "/timer/target");
    return page;
}

// The place of a syntax error: the line and column of the last character read,
// counted here because the parser's own count loses the column after a line break.
std::string SyntaxErrorText(std::string_view json, const nlohmann::json::parse_error& error)
{
    const std::size_t end = std::min<std::size_t>(error.byte, json.size());
    const std::string_view before = json.substr(0, end == 0 ? 0 : end - 1);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::size_t column = end - lineStart;

    // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..."
    std::string what = error.what();
    const std::size_t colon = what.find(": ");
    if (colon != std::string::npos)
        what = what.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(std::max<std::size_t>(column, 1)) + ": " + what;
}

} // namespace

std::optional<std::string> SjisToUtf8Exact(std::string_view sjis)
{
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(QByteArrayView(sjis.data(), static_cast<qsizetype>(sjis.size())));
    if (decoder.hasError())
        return std::nullopt;
    bool failed = false;
    // cp932 has duplicate codes (NEC and IBM extensions) that come back as the other code.
    const QByteArray back = EncodeSjisStrict(text, &failed);
    if (failed || std::string_view(back.constData(), static_cast<std::size_t>(back.size())) != sjis)
        return std::nullopt;
    return text.toStdString();
}

std::string Utf8ToSjisWithReferences(std::string_view utf8)
{
    return EncodeSjis(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string StoryToJson(const Story& story)
{
    OrderedJson root = OrderedJson::object();
    root["title"] = TextToJson(story.title);
    root["width"] = story.width;
    root["height"] = story.height;
    OrderedJson pages = OrderedJson::array();
    for (int p = 0; p < PageCount; ++p) {
        const Page& page = story.pages[p];
        OrderedJson entry = OrderedJson::object();
        entry["page"] = p + 1;
        entry["message"] = TextToJson(page.message);
        OrderedJson links = OrderedJson::array();
        for (const Link& link : page.links) {
            OrderedJson slot = OrderedJson::object();
            slot["text"] = TextToJson(link.text);
            slot["target"] = link.target;
            links.push_back(std::move(slot));
        }
        entry["links"] = std::move(links);
        OrderedJson timer = OrderedJson::object();
        timer["seconds"] = page.timerSeconds;
        timer["target"] = page.timerTarget;
        entry["timer"] = std::move(timer);
        pages.push_back(std::move(entry));
    }
    root["pages"] = std::move(pages);
    return root.dump(2) + "\n";
}

StoryJsonResult StoryFromJson(std::string_view json)
{
    StoryJsonResult result;
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::parse_error& error) {
        result.error = SyntaxErrorText(json, error);
        return result;
    }
    try {
        RequireObject(root, "", {"title", "width", "height", "pages"});
        Story story;
        story.title = ReadOneLineText(root["title"], "/title");
        story.width = ReadInt16(root["width"], "/width");
        story.height = ReadInt16(root["height"], "/height");
        const Json& pages = RequireArray(root["pages"], "/pages", PageCount);
        for (int p = 0; p < PageCount; ++p)
            story.pages[p] = ReadPage(pages[p], "/pages/" + std::to_string(p), p + 1);
        result.story = std::move(story);
    } catch (const FieldError& error) {
        std::string text = error.what();
        // The document itself has the empty pointer; say so rather than print ": ...".
        result.error = text.rfind(": ", 0) == 0 ? "top level" + text : text;
    }
    return result;
}

} // namespace qor
