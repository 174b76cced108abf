// The player file builder: what a story becomes in the file's embedded data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCryptographicHash>

#include "generate/player_file.h"
#include "platform/file_error.h"
#include "publish/publish_game.h"
#include "publish/svg_document.h"

namespace qor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Pages are numbered from 1 in these tests, as in the JSON keys and the warnings, while
// story.pages is indexed from 0.
Page& PageOf(Story& story, int number)
{
    return story.pages[static_cast<std::size_t>(number - 1)];
}

// Returns the text after the first begin up to the next end after it, or "<missing>" when either
// is absent, so a failed cut shows plainly in a HasSubstr failure.
std::string Between(const std::string& text, const std::string& begin, const std::string& end)
{
    const std::size_t from = text.find(begin);
    if (from == std::string::npos)
        return "<missing>";
    const std::size_t to = text.find(end, from + begin.size());
    return to == std::string::npos ? "<missing>" : text.substr(from + begin.size(), to - from - begin.size());
}

// The story data: everything between the JSON script's tags, as the browser
// would cut it out.
std::string StoryJson(const PlayerFile& file)
{
    // The first </script> after the opening tag ends the cut, as it would in a browser, which is
    // why no story text may carry one unescaped.
    return Between(file.html, R"(<script type="application/json" id="story">)", "</script>");
}

// Default options apart from the link style, with an image folder that is empty unless given, and
// the library's own IsSvgDocument and DecodeStoryText.
PlayerFile Build(const Story& story, LinkStyle style = LinkStyle::Vertical, const std::string& folder = "")
{
    return BuildPlayerFile(story, PlayerOptions{.style = style}, PlayerImages{folder, IsSvgDocument}, DecodeStoryText);
}

TEST(PlayerFile, CarriesPagesWithContentLinksAndCountdowns)
{
    Story story;
    story.title = "\x83\x65\x83\x58\x83\x67";  // テスト
    story.width = 480;
    story.height = 320;
    PageOf(story, 1).message = "Hello::world";
    PageOf(story, 1).links[0] = {"Go on", 2};
    PageOf(story, 1).links[2] = {"door.jpg", 3};
    PageOf(story, 1).timerSeconds = 30;
    PageOf(story, 1).timerTarget = 100;
    PageOf(story, 2).links[4] = {"\x96\xDF\x82\xE9", 1};  // 戻る
    PageOf(story, 2).timerSeconds = 1;
    PageOf(story, 3).timerSeconds = 20;  // a timer alone gives no page

    // HorizontalBar shows in the JSON as "style":2.
    const PlayerFile file = Build(story, LinkStyle::HorizontalBar);
    const std::string json = StoryJson(file);
    EXPECT_THAT(json, HasSubstr(R"("width":480,"height":320,"style":2,)"));
    EXPECT_THAT(json, HasSubstr(
        R"("1":{"message":"Hello::world","links":[["Go on",2],["",1],)"
        R"(["\u003cIMG SRC=door.jpg border=0\u003e",3],["",1],["",1]],"timer":30,"timerTarget":100})"));
    // Page 2 has timerSeconds of 1 but no timerTarget, and still writes "timer":0; its link text
    // is decoded to UTF-8 in the JSON.
    EXPECT_THAT(json, HasSubstr(R"("2":{"message":"","links":[["",1],["",1],["",1],["",1],["戻る",1]],"timer":0,)"));
    EXPECT_THAT(json, Not(HasSubstr(R"("3":)")));
    // The decoded title lands in the HTML title, and its Japanese characters give lang="ja".
    EXPECT_THAT(file.html, HasSubstr("<title>テスト</title>"));
    EXPECT_THAT(file.html, HasSubstr(R"(<html lang="ja">)"));
    EXPECT_THAT(file.html, HasSubstr(R"(<meta name="viewport" content="width=device-width, initial-scale=1">)"));
}

// The game's own words follow the story's language unless one is chosen.
TEST(PlayerFile, SpeaksTheStorysLanguageUnlessOneIsChosen)
{
    struct Case {
        const char* what;
        std::string title, message, linkText;
        std::optional<Language> chosen;
        const char* lang;
    };
    // Title, messages and link texts are all looked at: one Japanese character anywhere gives ja,
    // a character reference stays ASCII text and does not count, and a chosen language overrides
    // detection both ways.
    const Case cases[] = {
        {"ASCII only", "Forest", "Go <b>on</b>::now", "Left", std::nullopt, "en"},
        {"a kanji in the title", "\x90\x58", "Go", "", std::nullopt, "ja"},
        {"kana in a message", "Forest", "Hi \x82\xa0", "", std::nullopt, "ja"},
        {"half-width kana in a link", "Forest", "", "\xb1", std::nullopt, "ja"},
        {"an entity is no Japanese character", "Forest", "&#12354;", "", std::nullopt, "en"},
        {"English chosen for Japanese text", "\x90\x58", "", "", Language::English, "en"},
        {"Japanese chosen for English text", "Forest", "Go", "", Language::Japanese, "ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Story story;
        story.title = c.title;
        PageOf(story, 1).message = c.message;
        PageOf(story, 2).links[3] = {c.linkText, 1};
        const PlayerFile file = BuildPlayerFile(story, PlayerOptions{.language = c.chosen},
                                                PlayerImages{"", IsSvgDocument}, DecodeStoryText);
        // The language shows in three places: the html lang attribute, the JSON's "lang" field and
        // the notice shown when JavaScript is off.
        EXPECT_THAT(file.html, HasSubstr(std::string("<html lang=\"") + c.lang + "\">"));
        EXPECT_THAT(StoryJson(file), HasSubstr(std::string(R"("lang":")") + c.lang + "\""));
        EXPECT_THAT(file.html, HasSubstr(std::string(c.lang) == "en" ? "Please turn on JavaScript" : "JavaScript を有効に"));
    }
}

TEST(PlayerFile, NoStoryTextEndsTheDataScriptEarly)
{
    Story story;
    story.title = "</title><script>alert(1)</script>";
    // Each text tries to close its element and open a script; every < in the JSON must be escaped
    // so the first </script> a browser finds is the real end tag.
    PageOf(story, 1).message = "a</script><script>alert(2)</script>&amp;\"\\";
    PageOf(story, 1).links[0] = {"</SCRIPT>", 1};
    const PlayerFile file = Build(story);
    const std::string json = StoryJson(file);
    // Had the cut stopped at an injected </script>, its last character would not be the closing
    // brace.
    EXPECT_EQ(json.back(), '}') << "the data ends where it should";
    EXPECT_THAT(json, HasSubstr(R"("message":"a\u003c/script\u003e\u003cscript\u003ealert(2)\u003c/script\u003e\u0026amp;\"\\")"));
    EXPECT_THAT(json, HasSubstr(R"(["\u003c/SCRIPT\u003e",1])"));
    // In the HTML title only < becomes &lt; while > stays literal, so no tag can start inside the
    // title.
    EXPECT_THAT(file.html, HasSubstr("<title>&lt;/title>&lt;script>alert(1)&lt;/script></title>"));
}

TEST(PlayerFile, JsonStringsEscapeWhatCouldEndAScriptOrALine)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"<>&", R"("\u003c\u003e\u0026")"},
        {"\"\\", R"("\"\\")"},
        {"a\r\nb\tc\x01", R"("a\r\nb\tc\u0001")"},
        {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA6", "\"\\u2028\\u2029\xE2\x80\xA6\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonStringForScript(c.text), c.json) << c.json;
}

TEST(PlayerFile, Base64MatchesTheStandardAlphabetAndPadding)
{
    // Each case hits one padding length: one leftover byte gives "==", two give "=", three none;
    // the last case, built with an explicit length of 3 so its NUL byte is kept, checks high bytes
    // and the / character.
    const struct {
        std::string bytes;
        std::string base64;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {std::string("\xFF\xFE\x00", 3), "//4A"}};
    for (const auto& c : cases)
        EXPECT_EQ(Base64(c.bytes), c.base64) << c.base64;
}

TEST(PlayerFile, ContentSecurityPolicyAllowsExactlyTheFilesOwnScriptAndStyleSheet)
{
    const PlayerFile file = Build(Story{});
    // The policy names hashes of the exact script and style text, so the test hashes what it cuts
    // from the file; any change to either needs a new hash in the policy.
    const auto hash = [](const std::string& text) {
        return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toBase64().toStdString();
    };
    // The game's script is the element right after the JSON data script closes.
    const std::string script = Between(file.html, "</script>\n<script>", "</script>");
    const std::string style = Between(file.html, "<style>", "</style>");
    const std::string policy = Between(file.html, R"(<meta http-equiv="Content-Security-Policy" content=")", "\">");
    EXPECT_THAT(policy, HasSubstr("default-src 'none'; script-src 'sha256-" + hash(script) + "';"));
    // A style element of a message (an imported Twine passage's) is not the game's: it is not applied.
    EXPECT_THAT(policy, HasSubstr("; style-src 'sha256-" + hash(style) + "'; style-src-attr 'unsafe-inline';"));
    EXPECT_THAT(policy, Not(HasSubstr("style-src 'unsafe-inline'")));
    EXPECT_THAT(policy, HasSubstr("img-src data:;"));
    // The file must name no http or https address at all.
    EXPECT_THAT(file.html, Not(HasSubstr("http:")));
    EXPECT_THAT(file.html, Not(HasSubstr("https:")));
}

TEST(PlayerFile, AStyleElementInATextIsReportedForItsPage)
{
    Story story;
    PageOf(story, 2).message = "<STYLE>button{display:none}</STYLE>x";
    PageOf(story, 3).links[1] = {"<style media=all>a{}</style>", 1};
    // <styles> is another tag and a style attribute is allowed, so page 4 adds no warning and only
    // two are expected.
    PageOf(story, 4).message = "<styles> <p style=\"color:red\">not an element</p>";
    const PlayerFile file = Build(story);
    ASSERT_EQ(file.warnings.size(), 2u);
    EXPECT_EQ(PlayerWarningEnglish(file.warnings[0]),
              "page 2: the message has a <style> element, which the game leaves out (it could change the game's "
              "own buttons); style attributes still work");
    // Links count from 1 in warnings: links[1] is reported as "link 2".
    EXPECT_EQ(file.warnings[1].page, 3);
    EXPECT_EQ(file.warnings[1].type, PlayerWarningType::StyleElement);
    EXPECT_EQ(file.warnings[1].subject, "link 2");
}

TEST(PlayerFile, UndecodableBytesShowAsReplacementCharactersAndAreReported)
{
    Story story;
    story.title = "T\x85\x40";
    PageOf(story, 4).message = "ok";
    PageOf(story, 4).links[1] = {"bad\x82", 1};
    const PlayerFile file = Build(story);
    // The undecodable byte becomes the replacement character, UTF-8 EF BF BD, instead of failing
    // the build.
    EXPECT_THAT(StoryJson(file), HasSubstr("\"bad\xEF\xBF\xBD\""));
    // Here the page 4 warning comes before the title's, which is reported as page 0, the story
    // itself.
    ASSERT_EQ(file.warnings.size(), 2u);
    EXPECT_EQ(file.warnings[0].page, 4);
    EXPECT_EQ(file.warnings[0].type, PlayerWarningType::UndecodableText);
    EXPECT_EQ(file.warnings[0].subject, "link 2");
    EXPECT_EQ(file.warnings[1].page, 0);
    EXPECT_EQ(file.warnings[1].subject, "title");
}

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(PlayerFile, ImageTypesAreToldByTheirNamesAndBytesTogether)
{
    // The name picks a family, raster or SVG, and the bytes must match it: a raster name takes any
    // known raster signature, an SVG name needs well-formed XML whose root is svg in the SVG
    // namespace, and anything else, the cases with no extension or with .bmp or .html included,
    // gives an empty type; 255 nested g elements inside the root pass while 256 are refused.
    const struct {
        std::string name;
        std::string bytes;
        std::string_view type;
    } cases[] = {
        {"a.jpg", "\xFF\xD8\xFF\xE0 JFIF", "image/jpeg"},
        {"a.JPEG", "\xFF\xD8\xFF\xE0 JFIF", "image/jpeg"},
        {"a.gif", "GIF89a....", "image/gif"},
        {"a.gif", "GIF87a....", "image/gif"},
        {"a.png", "\x89PNG\r\n\x1A\n....", "image/png"},
        {"a.webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"pics/a.jpg", "\x89PNG\r\n\x1A\n....", "image/png"},  // a raster name takes any raster bytes, as browsers do
        {"a.svg", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {"a.SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><rect/></svg>", "image/svg+xml"},
        {"a.svg", "  <svg viewBox=\"0 0 1 1\"></svg>", ""},  // no SVG namespace: a browser shows nothing
        {"a.svg", "<html><body><svg xmlns=\"http://www.w3.org/2000/svg\"/></body></html>", ""},
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><unclosed></svg>", ""},
        {"a.svg", "\xFF\xD8\xFF\xE0 JFIF", ""},
        {"a.svg", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},  // any prefix of the namespace
        {"a.svg", "<s:svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},  // a prefix never declared
        // Entities nested to ten billion characters: refused, not expanded.
        {"a.svg", std::string("<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">")
                      + "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\"><!ENTITY j \"&i;&i;&i;&i;&i;&i;&i;&i;&i;&i;\">"
                      + "]><svg xmlns=\"http://www.w3.org/2000/svg\">&j;</svg>",
         ""},
        // Nested deeper than browsers read XML: refused without holding a record of each element.
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + Repeated("<g>", 255) + Repeated("</g>", 255) + "</svg>",
         "image/svg+xml"},
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">" + Repeated("<g>", 256) + Repeated("</g>", 256) + "</svg>",
         ""},
        {"a.jpg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},
        {"a.jpg", "<html><body>no</body></html>", ""},
        {"a.bmp", "BM....", ""},
        {"a.html", "GIF89a....", ""},
        {"gif", "GIF89a....", ""},
        {"a.jpg", "", ""},
    };
    // IsSvgDocument is passed in as the SVG check, the same hook BuildPlayerFile takes through
    // PlayerImages.
    for (const auto& c : cases)
        EXPECT_EQ(ImageMediaTypeOf(c.name, c.bytes, IsSvgDocument), c.type) << c.name << " " << c.bytes;
}

class PlayerFileImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per seed and test name, emptied first, so files left by an earlier run cannot
        // be found.
        folder_ = std::filesystem::temp_directory_path()
                  / ("qor-player-images-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                     + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "pics");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Names are relative to folder_; any subfolder other than pics must be created before writing
    // into it.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // Root of the files the builder may read; each test passes it, or a subfolder of it, as the
    // PlayerImages folder.
    std::filesystem::path folder_;
};

TEST_F(PlayerFileImages, EmbedsEachImageOnceAndReportsThoseThatCannotBe)
{
    Write("door.jpg", "\xFF\xD8\xFF\xE0jpeg");
    Write("pics/key.gif", "GIF89akey");
    Write("\xE9\x8D\xB5.png", "\x89PNG\r\n\x1A\npng");  // 鍵.png
    Write("notes.gif", "just text");

    Story story;
    // The third image is named in the story's byte encoding and is decoded to match the UTF-8 file
    // name written above.
    PageOf(story, 1).message = "<IMG SRC=door.jpg><img src=\"pics/key.gif\" alt=k>::<img src='\x8C\xAE.png'>";
    // A link text naming an image shows it too, but door.jpg is already embedded and keeps index
    // 0.
    PageOf(story, 1).links[0] = {"door.jpg", 2};
    // Named twice on one page, gone.jpg is reported only once.
    PageOf(story, 2).message = "<IMG SRC=door.jpg><IMG SRC=gone.jpg><IMG SRC=gone.jpg>";
    PageOf(story, 2).links[3] = {"notes.gif", 1};
    // Remote and data: sources are never read: the remote one is reported, the data: one passes
    // without a warning.
    PageOf(story, 3).message = "<img src=\"https://example.org/x.png\"><img src=\"data:image/gif;base64,R0lG\">";

    const PlayerFile file = Build(story, LinkStyle::Vertical, folder_.string());
    const std::string json = StoryJson(file);
    // Images are embedded once each in order of first use, and the images map gives each name's
    // index into imageData.
    EXPECT_THAT(json, HasSubstr(R"("imageData":["data:image/jpeg;base64,)" + Base64("\xFF\xD8\xFF\xE0jpeg")
                                + R"(","data:image/gif;base64,)" + Base64("GIF89akey")
                                + R"(","data:image/png;base64,)" + Base64("\x89PNG\r\n\x1A\npng")
                                + R"("],"images":{"door.jpg":0,"pics/key.gif":1,"鍵.png":2}})"));

    std::vector<std::string> reported;
    for (const PlayerWarning& w : file.warnings)
        reported.push_back(std::to_string(w.page) + " " + std::to_string(static_cast<int>(w.type)) + " " + w.subject);
    // Each entry reads page, numeric warning type, subject; notes.gif has a GIF name but text
    // bytes, so it is reported instead of embedded.
    EXPECT_THAT(reported, ::testing::ElementsAre("2 0 gone.jpg", "2 1 notes.gif", "3 2 https://example.org/x.png"));
    EXPECT_THAT(PlayerWarningEnglish(file.warnings[0]),
                HasSubstr("page 2: image gone.jpg is not in the story's folder"));
}

TEST_F(PlayerFileImages, AStoryNeverSavedFindsNoImagesButStillBuilds)
{
    Write("door.jpg", "\xFF\xD8\xFF\xE0jpeg");
    Story story;
    PageOf(story, 1).links[0] = {"door.jpg", 1};
    // With no folder nothing can be read, so door.jpg is reported missing though it exists in
    // folder_.
    const PlayerFile file = Build(story, LinkStyle::Vertical, "");
    EXPECT_THAT(StoryJson(file), HasSubstr(R"("imageData":[],"images":{})"));
    ASSERT_EQ(file.warnings.size(), 1u);
    EXPECT_EQ(file.warnings[0].type, PlayerWarningType::MissingImage);
}

TEST_F(PlayerFileImages, ThirtyNamesOfOneImageEmbedItOnce)
{
    // 200,004 bytes give 266,672 Base64 characters, so one copy too many would take the HTML past
    // the 64 KiB margin checked below.
    const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(200000, 'j');
    Write("img.jpg", jpeg);
    std::filesystem::create_hard_link(folder_ / "img.jpg", folder_ / "copy.jpg");
    Story story;
    // Dot segments, a fragment, a parent step through pics and a hard link all reach the same
    // file, and the 30 query strings add more names for it.
    std::vector<std::string> names = {"./img.jpg", "img.jpg#top", "pics/../img.jpg", "copy.jpg"};
    for (int i = 1; i <= 30; ++i)
        names.push_back("img.jpg?" + std::to_string(i));
    // The names are spread over pages 1 to 5 in turn: index 0 goes to page 1, index 5 to page 1
    // again.
    for (std::size_t i = 0; i < names.size(); ++i)
        PageOf(story, static_cast<int>(i % 5) + 1).message += "<IMG SRC=\"" + names[i] + "\">";

    const PlayerFile file = Build(story, LinkStyle::Vertical, folder_.string());
    const std::string json = StoryJson(file);
    const std::string data = Base64(jpeg);
    EXPECT_NE(json.find(data), std::string::npos);
    // find and rfind agree only when the Base64 occurs exactly once.
    EXPECT_EQ(json.find(data), json.rfind(data)) << "one file, embedded once";
    EXPECT_LT(file.html.size(), data.size() + 64 * 1024);
    // Every name, exactly as written, maps to index 0.
    for (const std::string& name : names)
        EXPECT_THAT(json, HasSubstr("\"" + name + "\":0")) << name;
    EXPECT_TRUE(file.warnings.empty());
}

// Names that lead out of the story's folder, and files that only pretend to
// be images: none of their bytes may reach the player file.
TEST_F(PlayerFileImages, NothingOutsideTheStorysFolderIsRead)
{
    namespace fs = std::filesystem;
    // Starting with a JPEG signature, the secret would pass as an image if it were ever read.
    const std::string secret = "\xFF\xD8\xFF\xE0 the secret";
    fs::create_directories(folder_ / "outside");
    fs::create_directories(folder_ / "story");
    Write("outside/secret.jpg", secret);
    Write("outside/page.svg", "<!DOCTYPE html><html><body><svg xmlns=\"http://www.w3.org/2000/svg\"/></body></html>");
    // A file link and a folder link, both inside the story folder, pointing out of it.
    fs::create_symlink("../outside/secret.jpg", folder_ / "story" / "shadow.jpg");
    fs::create_directory_symlink("../outside", folder_ / "story" / "pics");
    // A copy, not a link, so it does lie in the folder; it is refused for its content, an HTML
    // document with an svg element inside instead of an svg root.
    fs::copy_file(folder_ / "outside" / "page.svg", folder_ / "story" / "notes.svg");
    const std::string absolute = (folder_ / "outside" / "secret.jpg").string();
    // Links, parent steps, percent-encoded dots and slashes, backslashes and an absolute path,
    // each to be reported in the order written.
    const struct {
        std::string name;
        PlayerWarningType warning;
    } cases[] = {
        {"shadow.jpg", PlayerWarningType::OutsideImage},
        {"pics/secret.jpg", PlayerWarningType::OutsideImage},
        {"../outside/secret.jpg", PlayerWarningType::OutsideImage},
        {"%2e%2e/outside/secret.jpg", PlayerWarningType::OutsideImage},
        {"%2E%2E%2Foutside%2Fsecret.jpg", PlayerWarningType::OutsideImage},
        {"..\\outside\\secret.jpg", PlayerWarningType::OutsideImage},
        {"pics/../../outside/secret.jpg", PlayerWarningType::OutsideImage},
        {absolute, PlayerWarningType::OutsideImage},
        {"notes.svg", PlayerWarningType::NotAnImage},
    };
    Story story;
    for (const auto& c : cases)
        PageOf(story, 1).message += "<IMG SRC=\"" + c.name + "\">";
    const PlayerFile file = Build(story, LinkStyle::Vertical, (folder_ / "story").string());

    // Twelve Base64 characters are the first nine bytes, the four-byte signature plus five of the
    // secret's text, so finding them would mean the secret was embedded.
    EXPECT_THAT(file.html, Not(HasSubstr(Base64(secret).substr(0, 12))));
    // No image of type SVG appears at all, so the HTML in notes.svg did not pass as one.
    EXPECT_THAT(file.html, Not(HasSubstr("image/svg+xml")));
    // One warning for each name, in the order the names appear in the message.
    ASSERT_EQ(file.warnings.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(file.warnings[i].subject, cases[i].name);
        EXPECT_EQ(file.warnings[i].type, cases[i].warning) << cases[i].name;
    }
    EXPECT_THAT(PlayerWarningEnglish(file.warnings[0]),
                HasSubstr("page 1: image shadow.jpg leads outside the story's folder and is not read"));
}

TEST_F(PlayerFileImages, AGameOverTheLimitIsRefusedBeforeItIsBuiltWithItsSize)
{
    // Seven files of 31 MiB, each under the image limit, together over the
    // file's limit once in Base64. They are sparse: only their size counts.
    Story story;
    // Seven files of 31 MiB make 217 MiB, and Base64 takes four characters for every three bytes,
    // about 289.3 MiB, past the 256 MiB limit.
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "big" + std::to_string(i) + ".jpg";
        Write(name, "\xFF\xD8\xFF\xE0");
        // 31u << 20 is 31 MiB; resize_file pads the four written bytes with zeros to that size.
        std::filesystem::resize_file(folder_ / name, 31u << 20);
        PageOf(story, i).message = "<IMG SRC=" + name + ">";
    }
    try {
        // BuildPlayerFile must throw FileError; returning any file counts as a failure.
        Build(story, LinkStyle::Vertical, folder_.string());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_THAT(e.Describe(), ::testing::MatchesRegex(
                "the player file would be 289\\.[0-9] MiB \\([0-9]+ bytes, images included\\), over the limit "
                "of 256 MiB; nothing was written"));
        // text() carries the message in Japanese, while Describe() gives the English form checked
        // above.
        EXPECT_THAT(e.text(), HasSubstr("上限の 256 MiB を超える"));
    }
}

// Images that grow between the size worked out and their embedding: each is
// read once and counted as it comes, and the file never passes its limit.
TEST_F(PlayerFileImages, ImagesGrownWhileTheFileIsBuiltNeverTakeItPastItsLimit)
{
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
    Story story;
    PageOf(story, 1).message = "<IMG SRC=first.svg>";
    Write("first.svg", svg);
    for (int i = 2; i <= 5; ++i) {
        PageOf(story, i).message = "<IMG SRC=pic" + std::to_string(i) + ".gif>";
        Write("pic" + std::to_string(i) + ".gif", "GIF89a small");
    }
    // Each call resizes the same four GIFs, so the second build starts from files already 4000
    // bytes long and grows them further.
    const auto build = [&](std::size_t grownTo) {
        // The first image's check runs once the file's size is worked out: the others grow then.
        const SvgCheck growing = [&](std::string_view bytes) {
            for (int i = 2; i <= 5; ++i)
                std::filesystem::resize_file(folder_ / ("pic" + std::to_string(i) + ".gif"), grownTo);
            return IsSvgDocument(bytes);
        };
        PlayerOptions options;
        // 128 KiB is 131,072 bytes: four GIFs of 4000 bytes take 5,336 Base64 characters each,
        // 21,344 in all, while at 40000 bytes each takes 53,336, 213,344 in all.
        options.maxFileBytes = std::uint64_t{128} << 10;
        return BuildPlayerFile(story, options, PlayerImages{folder_.string(), growing}, DecodeStoryText);
    };

    // Grown a little: within what was left below the limit, all embedded.
    const PlayerFile file = build(4000);
    EXPECT_LE(file.html.size(), std::size_t{128} << 10);
    EXPECT_EQ(file.warnings.size(), 0u);
    // first.svg, checked first, keeps index 0, and the grown GIFs follow in page order.
    EXPECT_THAT(StoryJson(file), HasSubstr("\"images\":{\"first.svg\":0,\"pic2.gif\":1,"));

    // Grown past it: refused, whatever size they had when the size was worked out.
    try {
        build(40000);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        // 0.125 MiB is the 128 KiB limit set in build.
        EXPECT_THAT(e.Describe(), ::testing::MatchesRegex("the player file would be [0-9.]+ MiB \\([0-9]+ bytes, "
                                                          "images included\\), over the limit of 0.125 MiB; nothing "
                                                          "was written"));
    }
}

} // namespace
} // namespace qor
