#include "cli/story_json.h"

#include "encoding/sjis_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

#include "story/stored_form.h"

namespace qor {

namespace {

using Json = nlohmann::json;

// {"sjis_hex": "..."}: a text as its bytes alone, as files of earlier versions have it.
constexpr const char* HexKey = "sjis_hex";
// "title_sjis_hex" beside "title": the bytes of a text whose Unicode form would encode to others.
constexpr std::string_view HexSuffix = "_sjis_hex";

// A wrong field: its JSON pointer and what is wrong with it.
struct FieldError : std::runtime_error {
    FieldError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason)
    {
    }
};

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

const char* TypeName(const Json& value)
{
    return value.type_name();
}

std::string ReadHex(const Json& hex, const std::string& path)
{
    if (!hex.is_string())
        throw FieldError(path, std::string("expected a string, got ") + TypeName(hex));
    const auto& digits = hex.get_ref<const std::string&>();
    if (digits.size() % 2 != 0)
        throw FieldError(path, "odd number of hexadecimal digits");
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        unsigned int byte = 0;
        const char* first = digits.data() + i;
        const auto [end, ec] = std::from_chars(first, first + 2, byte, 16);
        if (ec != std::errc() || end != first + 2)
            throw FieldError(path, "not a hexadecimal digit at position " + std::to_string(end - digits.data()));
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// The text at object[key]: a string, or {"sjis_hex": ...}; or, with key +
// "_sjis_hex" beside it, the bytes given there, as long as the string is
// still what they show (an edited text must not be lost to stale bytes).
std::string ReadText(const Json& object, const std::string& key, const std::string& parentPath)
{
    const std::string path = parentPath + "/" + key;
    const Json& value = object[key];
    const std::string bytesKey = key + std::string(HexSuffix);
    if (const auto beside = object.find(bytesKey); beside != object.end()) {
        const std::string bytesPath = parentPath + "/" + bytesKey;
        const std::string bytes = ReadHex(*beside, bytesPath);
        if (!value.is_string())
            throw FieldError(path, std::string("expected a string beside ") + bytesKey + ", got " + TypeName(value));
        if (DecodeSjisToUtf8(bytes, LoneLeadByte::Substitute) != value.get_ref<const std::string&>())
            throw FieldError(bytesPath, "holds other text than " + key + "; remove it to keep the text as written");
        return bytes;
    }
    if (value.is_string())
        return Utf8ToSjisWithReferences(value.get_ref<const std::string&>());
    if (value.is_object() && value.size() == 1 && value.contains(HexKey))
        return ReadHex(value[HexKey], path + "/" + HexKey);
    throw FieldError(path, std::string("expected a string or {\"sjis_hex\": ...}, got ") + TypeName(value));
}

// A text that the story file holds on one line: a line break would split the line.
std::string ReadOneLineText(const Json& object, const std::string& key, const std::string& parentPath)
{
    std::string text = ReadText(object, key, parentPath);
    if (text.find_first_of("\r\n") != std::string::npos)
        throw FieldError(parentPath + "/" + key, "a line break cannot stand in this text");
    return text;
}

std::int64_t ReadInteger(const Json& value, const std::string& path, std::int64_t min, std::int64_t max)
{
    const std::string range = std::to_string(min) + ".." + std::to_string(max);
    if (value.is_number_float()) {
        // JSON has one kind of number: 300.0 and 3e2 are the integer 300, as
        // other tools may write it. A whole number too large for 64 bits
        // arrives this way too.
        const double number = value.get<double>();
        if (number != std::trunc(number))
            throw FieldError(path, "expected an integer, got a fraction");
        if (number < static_cast<double>(min) || number > static_cast<double>(max))
            throw FieldError(path, value.dump() + " is out of range " + range);
        return static_cast<std::int64_t>(number);
    }
    if (!value.is_number_integer())
        throw FieldError(path, std::string("expected an integer, got ") + TypeName(value));
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max))
            throw FieldError(path, std::to_string(u) + " is out of range " + range);
        number = static_cast<std::int64_t>(u);
    } else {
        number = value.get<std::int64_t>();
    }
    if (number < min || number > max)
        throw FieldError(path, std::to_string(number) + " is out of range " + range);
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
    RequireObject(value, path, {"message", "links", "timer"}, {"page", "message_sjis_hex"});
    if (value.contains("page") && ReadInt32(value["page"], path + "/page") != pageNumber)
        throw FieldError(path + "/page", "expected " + std::to_string(pageNumber) + " for entry " +
                                             std::to_string(pageNumber - 1) + " of the pages");
    Page page;
    // A message is in stored form; a real line break in it is what the editor
    // writes as "::", and the whole is then written as the editor writes it,
    // so a colon beside that line break stays a colon.
    page.message = ReadText(value, "message", path);
    if (page.message.find_first_of("\r\n") != std::string::npos)
        page.message = ToStoredForm(FromStoredForm(page.message));
    const Json& links = RequireArray(value["links"], path + "/links", LinkCount);
    for (int k = 0; k < LinkCount; ++k) {
        const std::string linkPath = path + "/links/" + std::to_string(k);
        const Json& link = RequireObject(links[k], linkPath, {"text", "target"}, {"text_sjis_hex"});
        page.links[k].text = ReadOneLineText(link, "text", linkPath);
        page.links[k].target = ReadInt32(link["target"], linkPath + "/target");
    }
    const Json& timer = RequireObject(value["timer"], path + "/timer", {"seconds", "target"});
    page.timerSeconds = ReadInt32(timer["seconds"], path + "/timer/seconds");
    page.timerTarget = ReadInt32(timer["target"], path + "/timer/target");
    return page;
}

// A JSON pointer token: "~" and "/" in a key are written "~0" and "~1".
std::string PointerToken(std::string_view key)
{
    std::string token;
    for (const char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

// The place of a fault the parser found: the line and column of the last
// character read, counted here because the parser's own count loses the column
// after a line break.
std::string PlaceOfByte(std::string_view json, std::size_t byte)
{
    const std::size_t end = std::min<std::size_t>(byte, json.size());
    const std::string_view before = json.substr(0, end == 0 ? 0 : end - 1);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::size_t column = end - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(std::max<std::size_t>(column, 1));
}

// The library's text without its "[json.exception.parse_error.101] parse error at line 2, column 5: ".
std::string LibraryReason(const std::string& what)
{
    std::string reason = what;
    if (reason.starts_with("[json.exception.")) {
        const std::size_t bracket = reason.find("] ");
        if (bracket != std::string::npos)
            reason = reason.substr(bracket + 2);
    }
    if (reason.starts_with("parse error")) {
        const std::size_t colon = reason.find(": ");
        if (colon != std::string::npos)
            reason = reason.substr(colon + 2);
    }
    return reason;
}

// The most a story's document holds, so that a document of any other shape
// is refused as soon as the reader sees it, before it takes memory out of
// proportion to a story: containers nest six deep at most (the document, the
// pages, a page, its links, a link, a text as {"sjis_hex": ...}); an array has
// at most 99 entries (the pages); and there are at most 8 values at the top
// (title, its bytes as a text and beside it, width, height, pages) and 35 per
// page (page, message, its bytes both ways, links, 5 links of 5 values each,
// timer and its 2 values).
constexpr std::size_t MaxJsonDepth = 6;
constexpr std::size_t MaxJsonArrayEntries = PageCount;
constexpr std::size_t MaxJsonValues = 8 + PageCount * 35;

// Builds the document as the library does, but refuses a key that an object
// already has (the library would keep the last one silently) and anything a
// story cannot hold, and keeps the place and reason of every fault instead of
// letting the library throw.
class StrictDomBuilder {
public:
    StrictDomBuilder(Json& root, std::string_view json) : dom_(root, false), json_(json) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool value) { return Value() && dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return Value() && dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value() && dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text)
    {
        return Value() && dom_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return Value() && dom_.string(value); }
    bool binary(Json::binary_t& value) { return Value() && dom_.binary(value); }

    bool start_object(std::size_t size)
    {
        if (!Value() || !Deeper())
            return false;
        containers_.push_back(Container{true, {}, {}, 0});
        return dom_.start_object(size);
    }
    bool key(Json::string_t& key)
    {
        Container& object = containers_.back();
        if (!object.keys.insert(key).second) {
            error_ = Path() + "/" + PointerToken(key) + ": duplicate field";
            return false;
        }
        object.key = key;
        return dom_.key(key);
    }
    bool end_object()
    {
        containers_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t size)
    {
        if (!Value() || !Deeper())
            return false;
        containers_.push_back(Container{false, {}, {}, 0});
        return dom_.start_array(size);
    }
    bool end_array()
    {
        containers_.pop_back();
        return dom_.end_array();
    }

    template <class Exception>
    bool parse_error(std::size_t byte, const std::string& /*token*/, const Exception& error)
    {
        error_ = PlaceOfByte(json_, byte) + ": " + LibraryReason(error.what());
        return false;
    }

    const std::string& error() const { return error_; }

private:
    struct Container {
        bool isObject;
        std::set<std::string> keys;
        std::string key;        // of the value being read, in an object
        std::size_t index;      // of the next value, in an array
    };

    // Called before each value: an array counts its entries for the path.
    bool Value()
    {
        if (++values_ > MaxJsonValues) {
            error_ = Where(ValuePath()) + ": more values than a story of " + std::to_string(PageCount)
                     + " pages can hold";
            return false;
        }
        if (!containers_.empty() && !containers_.back().isObject
            && ++containers_.back().index > MaxJsonArrayEntries) {
            error_ = Where(Path()) + ": more than " + std::to_string(MaxJsonArrayEntries)
                     + " entries; a story has " + std::to_string(PageCount) + " pages of "
                     + std::to_string(LinkCount) + " links";
            return false;
        }
        return true;
    }

    // Called before a container: no story nests deeper.
    bool Deeper()
    {
        if (containers_.size() < MaxJsonDepth)
            return true;
        error_ = Where(ValuePath()) + ": nested deeper than any field of a story";
        return false;
    }

    // The pointer of the innermost container.
    std::string Path() const
    {
        std::string path;
        for (std::size_t i = 0; i + 1 < containers_.size(); ++i)
            path += Token(containers_[i]);
        return path;
    }

    // The pointer of the value being read.
    std::string ValuePath() const
    {
        return containers_.empty() ? std::string() : Path() + Token(containers_.back());
    }

    // The document itself has the empty pointer.
    static std::string Where(const std::string& path) { return path.empty() ? "top level" : path; }

    static std::string Token(const Container& c)
    {
        return "/" + (c.isObject ? PointerToken(c.key) : std::to_string(c.index - 1));
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::string_view json_;
    std::vector<Container> containers_;
    std::size_t values_ = 0;
    std::string error_;
};

// The JSON text is written directly, in the layout the JSON library's
// dump(2) gives (two-space indent, "key": value, one value a line): building
// the library's tree first took most of the time of a large story.

// What a sink is handed at a time: written in pieces of this size, a story's
// JSON never needs memory of its whole size.
constexpr std::size_t SinkPiece = std::size_t{256} << 10;

// The offset of the first byte at or after `from` that is a quote, a
// backslash or a control character, or the text's size: eight bytes at a
// time, as the texts are megabytes that seldom hold one.
std::size_t NextEscape(std::string_view utf8, std::size_t from)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    // Nonzero when a byte of x is below n (n at most 0x80).
    const auto anyBelow = [](std::uint64_t x, std::uint64_t n) { return (x - ones * n) & ~x & highs; };
    std::size_t i = from;
    for (; i + 8 <= utf8.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, utf8.data() + i, 8);
        if (anyBelow(word, 0x20) | anyBelow(word ^ (ones * '"'), 1) | anyBelow(word ^ (ones * '\\'), 1))
            break;
    }
    for (; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == '"' || c == '\\')
            return i;
    }
    return utf8.size();
}

} // namespace

// The library's escapes: quote, backslash, the short escapes of control
// characters, \u00xx for the others; UTF-8 as it is.
void AppendJsonEscaped(std::string& out, std::string_view utf8)
{
    static const char digits[] = "0123456789abcdef";
    std::size_t plainFrom = 0;
    for (std::size_t i = NextEscape(utf8, 0); i < utf8.size(); i = NextEscape(utf8, plainFrom)) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        out.append(utf8.substr(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    out.append(utf8.substr(plainFrom));
}

namespace {

bool NeedsEscape(std::string_view utf8)
{
    return NextEscape(utf8, 0) != utf8.size();
}

void AppendKey(std::string& out, int depth, std::string_view key)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += '"';
    out += key;
    out += "\": ";
}

void AppendNumberField(std::string& out, int depth, std::string_view key, long long value, bool last)
{
    AppendKey(out, depth, key);
    out += std::to_string(value);
    out += last ? "\n" : ",\n";
}

// A text as Unicode, and beside it, as key + "_sjis_hex", the story's own bytes
// when the Unicode text would encode to other bytes. Never the last field.
void AppendTextField(std::string& out, int depth, std::string_view key, std::string_view sjis)
{
    AppendKey(out, depth, key);
    out += '"';
    // Converted straight into the text, and escaped after in the rare text that needs it.
    const std::size_t start = out.size();
    if (AppendSjisAsUtf8Exact(sjis, out)) {
        if (NeedsEscape(std::string_view(out).substr(start))) {
            const std::string utf8 = out.substr(start);
            out.resize(start);
            AppendJsonEscaped(out, utf8);
        }
        out += "\",\n";
        return;
    }
    AppendJsonEscaped(out, DecodeSjisToUtf8(sjis, LoneLeadByte::Substitute));
    out += "\",\n";
    AppendKey(out, depth, std::string(key) + std::string(HexSuffix));
    out += '"';
    out += ToHex(sjis);
    out += "\",\n";
}

// The same, converted and escaped in one pass where the text is exact
// Shift_JIS without controls but the short-escaped ones (nearly every text);
// a quoted field of a story file is read with its quotes doubled.
void AppendTextField(std::string& out, int depth, std::string_view key, std::string_view bytes, bool doubledQuotes)
{
    const std::size_t start = out.size();
    AppendKey(out, depth, key);
    out += '"';
    if (AppendSjisAsJsonTextExact(bytes, doubledQuotes, out)) {
        out += "\",\n";
        return;
    }
    out.resize(start);
    std::string scratch;
    AppendTextField(out, depth, key, doubledQuotes ? RawField{bytes, true}.TextView(scratch) : bytes);
}

void AppendTextField(std::string& out, int depth, std::string_view key, const std::string& text)
{
    AppendTextField(out, depth, key, std::string_view(text), false);
}

void AppendTextField(std::string& out, int depth, std::string_view key, const RawField& field)
{
    AppendTextField(out, depth, key, field.bytes, field.quoted);
}

// The JSON of a Story or of a story file's fields. With a sink, what is
// written so far goes to it after each page, so `out` holds about a page.
template <class AnyStory>
void AppendStoryJson(const AnyStory& story, std::string& out, const ByteSink* sink)
{
    out += "{\n";
    AppendTextField(out, 1, "title", story.title);
    AppendNumberField(out, 1, "width", story.width, false);
    AppendNumberField(out, 1, "height", story.height, false);
    AppendKey(out, 1, "pages");
    out += "[\n";
    for (int p = 0; p < PageCount; ++p) {
        const auto& page = story.pages[static_cast<std::size_t>(p)];
        out += "    {\n";
        AppendNumberField(out, 3, "page", p + 1, false);
        AppendTextField(out, 3, "message", page.message);
        AppendKey(out, 3, "links");
        out += "[\n";
        for (int k = 0; k < LinkCount; ++k) {
            const auto& link = page.links[static_cast<std::size_t>(k)];
            out += "        {\n";
            AppendTextField(out, 5, "text", link.text);
            AppendNumberField(out, 5, "target", link.target, true);
            out += k + 1 < LinkCount ? "        },\n" : "        }\n";
        }
        out += "      ],\n";
        AppendKey(out, 3, "timer");
        out += "{\n";
        AppendNumberField(out, 4, "seconds", page.timerSeconds, false);
        AppendNumberField(out, 4, "target", page.timerTarget, true);
        out += "      }\n";
        out += p + 1 < PageCount ? "    },\n" : "    }\n";
        if (sink && out.size() >= SinkPiece) {
            (*sink)(out);
            out.clear();
        }
    }
    out += "  ]\n}\n";
    if (sink) {
        (*sink)(out);
        out.clear();
    }
}

template <class AnyStory>
void WriteJson(const AnyStory& story, const ByteSink& sink)
{
    std::string out;
    out.reserve(2 * SinkPiece);
    AppendStoryJson(story, out, &sink);
}

} // namespace

std::string StoryToJson(const Story& story)
{
    std::size_t size = 1024 + story.title.size();
    for (const Page& page : story.pages) {
        // Japanese takes 3 bytes of UTF-8 for 2 of Shift_JIS, and quotes get a backslash.
        size += 400 + page.message.size() * 2;
        for (const Link& link : page.links)
            size += link.text.size() * 2;
    }
    std::string out;
    out.reserve(size);
    AppendStoryJson(story, out, nullptr);
    return out;
}

void WriteStoryJson(const Story& story, const ByteSink& sink)
{
    WriteJson(story, sink);
}

void WriteStoryJson(const StoryFileFields& story, const ByteSink& sink)
{
    WriteJson(story, sink);
}

StoryJsonResult StoryFromJson(std::string_view json)
{
    StoryJsonResult result;
    Json root;
    StrictDomBuilder builder(root, json);
    try {
        if (!Json::sax_parse(json.begin(), json.end(), &builder)) {
            result.error = builder.error();
            return result;
        }
    } catch (const nlohmann::json::exception& error) {
        // The builder reports every fault it is told of; this is for any the library throws instead.
        result.error = LibraryReason(error.what());
        return result;
    }
    try {
        RequireObject(root, "", {"title", "width", "height", "pages"}, {"title_sjis_hex"});
        Story story;
        story.title = ReadOneLineText(root, "title", "");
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
    } catch (const nlohmann::json::exception& error) {
        result.error = LibraryReason(error.what());
    }
    return result;
}

} // namespace qor
