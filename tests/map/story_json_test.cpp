// The story as JSON: round trips to the same story file bytes, Shift_JIS
// characters outside Unicode's reach, and the faults a hand-edited file has.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/story_json.h"
#include "platform/file_reading.h"
#include "story/story_file.h"

namespace qor {
namespace {

std::string RoundTripFile(const std::string& fileBytes)
{
    const StoryReadResult read = ReadStory(fileBytes);
    EXPECT_TRUE(read.ok());
    const StoryJsonResult back = StoryFromJson(StoryToJson(*read.story));
    EXPECT_TRUE(back.ok()) << back.error;
    return back.ok() ? WriteStory(*back.story) : std::string();
}

Story TrickyStory()
{
    Story story;
    story.title = "\"quoted\" title, with comma";
    story.width = 640;
    story.height = -1;  // a file may hold any 16-bit size
    story.pages[0].message = "He said \"go\"::then left::";
    story.pages[0].links[0] = {"\x83\x5C\x95\x5C", 2};  // ソ表: both end in 0x5C
    story.pages[0].links[1] = {"<IMG SRC=\"door.jpg\">", 150};
    story.pages[0].timerSeconds = 30;
    story.pages[0].timerTarget = CloseTarget;
    story.pages[1].message = "a\\b ::: c";
    story.pages[1].links[4] = {"\x82\xA0\x5C", -7};
    return story;
}

TEST(StoryJson, RoundTripGivesTheSameStoryFileBytes)
{
    const std::string file = WriteStory(TrickyStory());
    EXPECT_EQ(RoundTripFile(file), file);
}

// The JSON handed out in pieces, from a story or from the fields of its file
// (quotes still doubled there), is the JSON of the story.
TEST(StoryJson, WrittenInPiecesFromAStoryOrItsFileIsTheSameText)
{
    Story story = TrickyStory();
    // Messages long enough to be handed out over several pieces.
    for (int p = 2; p < 60; ++p)
        story.pages[static_cast<std::size_t>(p)].message = std::string(20000, 'a') + "\"\x83\x5C\"";
    const std::string json = StoryToJson(story);
    const std::string file = WriteStory(story);
    const StoryFieldsResult fields = ReadStoryFields(file);
    ASSERT_TRUE(fields.ok());
    std::string fromStory;
    std::string fromFields;
    std::size_t pieces = 0;
    WriteStoryJson(story, [&](std::string_view piece) { fromStory += piece; });
    WriteStoryJson(*fields.story, [&](std::string_view piece) {
        fromFields += piece;
        ++pieces;
    });
    EXPECT_EQ(fromStory, json);
    EXPECT_EQ(fromFields, json);
    EXPECT_GT(pieces, 1u);
}

// Whatever place a quote, backslash or control character takes in a text (the
// writer looks at texts eight bytes at a time), it is escaped and reads back.
TEST(StoryJson, QuotesBackslashesAndControlsAreEscapedWhereverTheyStand)
{
    Story story;
    std::vector<std::string> texts;
    for (const char special : {'"', '\\', '\t', '\x01', '\x1F'}) {
        for (std::size_t at = 0; at < 18; ++at)
            texts.push_back(std::string(at, 'a') + special + std::string(17 - at, 'b'));
    }
    texts.push_back("\x7F plain to the end, \x20 and ~ included");
    ASSERT_LE(texts.size(), static_cast<std::size_t>(PageCount));
    for (std::size_t p = 0; p < texts.size(); ++p)
        story.pages[p].message = texts[p];
    const nlohmann::json doc = nlohmann::json::parse(StoryToJson(story));
    for (std::size_t p = 0; p < texts.size(); ++p)
        EXPECT_EQ(doc["pages"][p]["message"].get<std::string>(), texts[p]) << p;
}

// Japanese beside quotes, backslashes and controls, and bytes that are no
// exact text next to them: the JSON from a story file's fields (quotes still
// doubled there) is the JSON of the story, and it gives back the file's bytes.
TEST(StoryJson, JapaneseBesideEscapesGivesTheSameJsonFromTheFileAndBack)
{
    const std::vector<std::string> texts = {
        "\x83\x5C\"\x95\x5C\"",          // quotes after a trail byte 0x5C
        "\"\x82\xA0\"\"\x82\xA0\\",        // quote pairs and a backslash beside kana
        "\x82\xA0\t\x82\xA0\x08\x0C",      // short escapes
        "\x82\xA0\x01\x82\xA0",            // a control without a short escape
        "\xB1\x1A\xB2\x1C\xB3",            // half-width kana and the swapped controls
        "\x82\xA0\x7F",                   // DEL
        "\x82\"\x82\xA0",                 // a lead byte before a quote
        "\xED\x40\"\x82\xA0",             // a duplicate code: kept as bytes
        "\x82\xA0 <IMG SRC=\"\x89\xE6\x91\x9C.jpg\"> x",
    };
    Story story;
    for (std::size_t p = 0; p < texts.size(); ++p) {
        story.pages[p].message = texts[p];
        story.pages[p].links[0].text = texts[texts.size() - 1 - p];
    }
    const std::string file = WriteStory(story);
    const StoryFieldsResult fields = ReadStoryFields(file);
    ASSERT_TRUE(fields.ok());
    std::string fromFields;
    WriteStoryJson(*fields.story, [&](std::string_view piece) { fromFields += piece; });
    const std::string json = StoryToJson(story);
    EXPECT_EQ(fromFields, json);
    EXPECT_EQ(nlohmann::ordered_json::parse(json).dump(2) + "\n", json);
    const StoryJsonResult back = StoryFromJson(json);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(WriteStory(*back.story), file);
}

TEST(StoryJson, DemoStoryRoundTripsToTheSameBytes)
{
    const std::string path = std::string(QOR_SOURCE_DIR) + "/examples/demo/demo.qor";
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        GTEST_SKIP() << "no demo story at " << path;
    EXPECT_EQ(RoundTripFile(bytes), bytes);
}

TEST(StoryJson, TextsAreReadableUtf8WithStableKeyOrder)
{
    const std::string json = StoryToJson(TrickyStory());
    EXPECT_NE(json.find("\"title\": \"\\\"quoted\\\" title, with comma\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"text\": \"ソ表\""), std::string::npos);
    EXPECT_LT(json.find("\"title\""), json.find("\"width\""));
    EXPECT_LT(json.find("\"width\""), json.find("\"height\""));
    EXPECT_LT(json.find("\"height\""), json.find("\"pages\""));
    EXPECT_LT(json.find("\"message\""), json.find("\"links\""));
    EXPECT_LT(json.find("\"links\""), json.find("\"timer\""));
    EXPECT_EQ(json, StoryToJson(TrickyStory()));
}

// Bytes that Unicode would give back differently (duplicate NEC/IBM codes,
// stray bytes) are kept as hexadecimal so the file comes back the same.
TEST(StoryJson, BytesWithoutAnExactUnicodeFormKeepTheirBytes)
{
    const std::string cases[] = {
        "\xED\x40",        // NEC-selected IBM extension: Unicode gives back FA 5C
        "ok\x80",          // not a Shift_JIS byte
        "end\x81",         // a lead byte without its trail byte
        "\x87\x40\xFA\x5C" // the ones that do survive, beside each other
    };
    for (const std::string& text : cases) {
        Story story;
        story.pages[3].message = text;
        const std::string file = WriteStory(story);
        EXPECT_EQ(RoundTripFile(file), file) << text;
    }
}

// One such character once turned its whole text into hexadecimal: the text
// stays readable, and the exact bytes stand beside it only where needed.
TEST(StoryJson, TextWithoutAnExactUnicodeFormStaysReadableWithItsBytesBeside)
{
    Story story;
    story.title = "\x83\x5C\x95\x5C\x8E\xA6 \xED\x40";  // ソ表示 纊 (NEC-selected IBM code)
    story.pages[0].links[2].text = "ok\x80";
    story.pages[0].message = "\x83\x5C";
    const std::string json = StoryToJson(story);
    EXPECT_NE(json.find("  \"title\": \"ソ表示 纊\",\n  \"title_sjis_hex\": \"835c955c8ea620ed40\",\n  \"width\""),
              std::string::npos) << json.substr(0, 200);
    EXPECT_NE(json.find("\"text\": \"ok\\u001a\",\n          \"text_sjis_hex\": \"6f6b80\",\n"), std::string::npos);
    EXPECT_NE(json.find("\"message\": \"ソ\",\n      \"links\""), std::string::npos);
    EXPECT_EQ(json.find("message_sjis_hex"), std::string::npos);

    const StoryJsonResult back = StoryFromJson(json);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(WriteStory(*back.story), WriteStory(story));

    // The bytes win only while the text is still theirs: an edited title is not lost to them.
    nlohmann::json doc = nlohmann::json::parse(json);
    doc["title"] = "ソ表示 新";
    const StoryJsonResult edited = StoryFromJson(doc.dump());
    EXPECT_FALSE(edited.ok());
    EXPECT_EQ(edited.error, "/title_sjis_hex: holds other text than title; remove it to keep the text as written");
    doc.erase("title_sjis_hex");
    const StoryJsonResult kept = StoryFromJson(doc.dump());
    ASSERT_TRUE(kept.ok()) << kept.error;
    EXPECT_EQ(kept.story->title, "\x83\x5C\x95\x5C\x8E\xA6 \x90\x56");

    // The form of earlier versions, bytes alone, is still read.
    doc["title"] = {{"sjis_hex", "ed40"}};
    const StoryJsonResult earlier = StoryFromJson(doc.dump());
    ASSERT_TRUE(earlier.ok()) << earlier.error;
    EXPECT_EQ(earlier.story->title, "\xED\x40");
}

TEST(StoryJson, CharacterOutsideShiftJisBecomesAReferenceThatStays)
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    doc["pages"][0]["message"] = "smile \xF0\x9F\x98\x80 and \xE2\x82\xAC";  // U+1F600, U+20AC
    const StoryJsonResult first = StoryFromJson(doc.dump());
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.story->pages[0].message, "smile &#128512; and &#8364;");

    const std::string file = WriteStory(*first.story);
    EXPECT_EQ(RoundTripFile(file), file);
    const StoryJsonResult second = StoryFromJson(StoryToJson(*first.story));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.story->pages[0].message, "smile &#128512; and &#8364;");
}

TEST(StoryJson, LineBreaksInAMessageAreStoredAsDoubleColons)
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    doc["pages"][5]["message"] = "one\r\ntwo\nthree";
    // A colon beside such a line break stays where it was; "::" already there is a line break.
    doc["pages"][6]["message"] = "He said:\nhello::a:::b";
    doc["pages"][7]["message"] = "x\n:y";
    const StoryJsonResult result = StoryFromJson(doc.dump());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.story->pages[5].message, "one::two::three");
    EXPECT_EQ(result.story->pages[6].message, "He said&#58;::hello::a::&#58;b");
    EXPECT_EQ(result.story->pages[7].message, "x::&#58;y");
}

struct BadJsonCase {
    const char* name;
    std::string json;
    const char* expectedError;  // a piece of the message
};

std::string EmptyStoryWith(const char* pointer, const nlohmann::json& value)
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    doc[nlohmann::json::json_pointer(pointer)] = value;
    return doc.dump(1);
}

std::string EmptyStoryWithout(const char* parent, const char* key)
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    doc[nlohmann::json::json_pointer(parent)].erase(key);
    return doc.dump(1);
}

// The empty story with the JSON text `raw` (a number the library cannot hold, say) at pointer.
std::string EmptyStoryWithRaw(const char* pointer, const std::string& raw)
{
    std::string json = EmptyStoryWith(pointer, "@raw@");
    return json.replace(json.find("\"@raw@\""), 7, raw);
}

// The empty story with `key` written twice in the object at parent, the second time with `value`.
std::string EmptyStoryWithDuplicate(const char* parent, const char* key, const std::string& value)
{
    std::string json = EmptyStoryWith((std::string(parent) + "/zz_dup").c_str(), "@dup@");
    return json.replace(json.find("\"zz_dup\": \"@dup@\""), 19, "\"" + std::string(key) + "\": " + value);
}

std::string StoryWith98Pages()
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    doc["pages"].erase(98);
    return doc.dump(1);
}

std::string StoryWithPages(int count)
{
    nlohmann::json doc = nlohmann::json::parse(StoryToJson(Story{}));
    while (static_cast<int>(doc["pages"].size()) < count)
        doc["pages"].push_back(doc["pages"][0]);
    return doc.dump(1);
}

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// "\"k0\": 0, \"k1\": 0, ..."
std::string ManyKeys(int count)
{
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 0";
    return keys;
}

TEST(StoryJson, WholeNumbersWrittenWithAFractionAreIntegers)
{
    std::string json = EmptyStoryWithRaw("/width", "300.0");
    json.replace(json.find("\"height\": 300"), 13, "\"height\": 2.4e2");
    const StoryJsonResult result = StoryFromJson(json);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.story->width, 300);
    EXPECT_EQ(result.story->height, 240);
}

TEST(StoryJson, BadJsonIsRefusedWithThePlaceOfTheFault)
{
    const BadJsonCase cases[] = {
        {"syntax error", "{\n  \"title\": \"x\",\n  \"width\" 300\n}", "line 3, column 13: syntax error while parsing object separator"},
        {"empty input", "", "line 1, column 1"},
        {"not UTF-8", "{\"title\": \"\x82\xA0\"}", "line 1, column 12"},
        {"wrong type", EmptyStoryWith("/pages/4/links/1/target", "5"), "/pages/4/links/1/target: expected an integer, got string"},
        {"fraction", EmptyStoryWith("/pages/0/timer/seconds", 1.5), "/pages/0/timer/seconds: expected an integer, got a fraction"},
        {"width out of 16 bits", EmptyStoryWith("/width", 40000), "/width: 40000 is out of range -32768..32767"},
        {"target out of 32 bits", EmptyStoryWith("/pages/2/timer/target", 3000000000LL), "/pages/2/timer/target: 3000000000 is out of range"},
        {"98 pages", StoryWith98Pages(), "/pages: expected 99 entries, got 98"},
        {"missing field", EmptyStoryWithout("/pages/7", "timer"), "/pages/7/timer: missing"},
        {"misspelt field", EmptyStoryWith("/pages/7/mesage", "x"), "/pages/7/mesage: unknown field"},
        {"no links", EmptyStoryWith("/pages/1/links", nlohmann::json::array({})), "/pages/1/links: expected 5 entries, got 0"},
        {"page numbers out of order", EmptyStoryWith("/pages/9/page", 11), "/pages/9/page: expected 10"},
        {"line break in a link text", EmptyStoryWith("/pages/0/links/0/text", "a\nb"), "/pages/0/links/0/text: a line break"},
        {"bad hex", EmptyStoryWith("/title", {{"sjis_hex", "8g"}}), "/title/sjis_hex: not a hexadecimal digit"},
        {"top level not an object", "[]", "top level: expected an object, got array"},
        {"number overflow", "{\"title\": \"\",\n \"width\": 1e400}", "line 2, column 15: number overflow parsing '1e400'"},
        {"negative overflow", EmptyStoryWithRaw("/pages/3/timer/seconds", "-1e400"), "number overflow parsing '-1e400'"},
        {"310 digits", EmptyStoryWithRaw("/height", "1" + std::string(309, '0')), "number overflow parsing '1000"},
        {"300 digits", EmptyStoryWithRaw("/height", "1" + std::string(299, '0')), "/height: 1e+299 is out of range -32768..32767"},
        {"duplicate field", EmptyStoryWithDuplicate("", "width", "500"), "/width: duplicate field"},
        {"duplicate nested field", EmptyStoryWithDuplicate("/pages/3/links/2", "target", "9"), "/pages/3/links/2/target: duplicate field"},
        {"whole number out of range", EmptyStoryWithRaw("/width", "40000.0"), "/width: 40000.0 is out of range -32768..32767"},
        {"100 pages", StoryWithPages(100), "/pages: more than 99 entries; a story has 99 pages of 5 links"},
        {"an array of many objects", "[" + Repeated("{},", 150) + "{}]", "top level: more than 99 entries"},
        {"nested deeper than a story", EmptyStoryWithRaw("/pages/0/links/0/text", "[[[1]]]"),
         "/pages/0/links/0/text/0: nested deeper than any field of a story"},
        {"more values than a story holds", EmptyStoryWithRaw("/title", "{" + ManyKeys(4000) + "}"),
         "more values than a story of 99 pages can hold"},
    };
    for (const BadJsonCase& c : cases) {
        const StoryJsonResult result = StoryFromJson(c.json);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_NE(result.error.find(c.expectedError), std::string::npos) << c.name << ": " << result.error;
    }
}

} // namespace
} // namespace qor
