// `qor convert` and the tool's usage, run as a user runs them: the built
// binary on temporary files, with its exit status and both output streams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/file_writing.h"
#include "story/story_file.h"
#include "tests/cli/qor_run_fixture.h"

namespace fs = std::filesystem;

namespace {

using QorTest = QorRunFixture;

// The empty story with page 1 set, written loosely (LF, blanks, hex numbers).
std::string LooseStory(const std::string& page1)
{
    // The header line is loose on purpose: blanks around the quoted title and the numbers, the
    // width written in hex as $258, and a bare LF where the canonical file has CRLF. The loader
    // reads $258 as 0x258 = 2·256 + 5·16 + 8 = 600.
    std::string bytes = " \"\x83\x5C\" , $258 , 400 \n" + page1 + "\n";
    // Pages 2 to 99 are empty. With the header and page 1, that makes the 100 lines a story file
    // needs. Each page line has 13 fields: the message, then five link text and target pairs
    // (fields 2 to 11), then two more numbers.
    for (int i = 2; i <= 99; ++i)
        bytes += "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1\n";
    return bytes;
}

// The output must be exactly what WriteStory makes of the loaded input, so every loose spelling is
// normalised.
TEST_F(QorTest, convertWritesTheCanonicalStoryFile)
{
    // Page 1 uses unquoted text (go) and an empty unquoted field (,,). Both should come out
    // quoted.
    qor::WriteFile(PathOf("in.qor"), LooseStory("\"\x95\x5C\",go,2,,1,\"\",1,\"\",1,\"\",1,10,100"), qor::InPlace);
    const RunResult r = RunQor({"convert", "in.qor", "out.qor"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The expected bytes come from the library loader and writer, not from the binary under test.
    // A loader and writer that agree with each other are the reference.
    const qor::StoryReadResult in = qor::LoadStoryFile(PathOf("in.qor"));
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(in.story->width, 600);
    const std::string out = Bytes("out.qor");
    EXPECT_EQ(out, qor::WriteStory(*in.story));
    // rfind with position 0 returns 0 only when out starts with the prefix. The canonical file has
    // no blanks, a decimal 600, a CRLF, and quotes every text field, including the empty one.
    EXPECT_EQ(out.rfind("\"\x83\x5C\",600,400\r\n\"\x95\x5C\",\"go\",2,\"\",1,", 0), 0u);

    // Converting the canonical file again changes nothing; over itself it is refused and left alone.
    EXPECT_EQ(RunQor({"convert", "out.qor", "OUT.QOR"}).status, 0);
    // Converting an already canonical file gives the same bytes again.
    EXPECT_EQ(Bytes("OUT.QOR"), out);
    // Input and output are the same path, so convert exits 1. The next check shows the file was
    // not truncated.
    EXPECT_EQ(RunQor({"convert", "out.qor", "out.qor"}).status, 1);
    EXPECT_EQ(Bytes("out.qor"), out);
}

TEST_F(QorTest, convertOfAStoryThatFailsToLoadNamesLineAndFieldAndCreatesNothing)
{
    std::string bad = LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1");
    bad.replace(bad.rfind("1,0,1"), 1, "x");  // link 5 target of page 99: line 100, field 11
    qor::WriteFile(PathOf("story.qor"), bad, qor::InPlace);
    const RunResult r = RunQor({"convert", "story.qor", "out.qor"});
    EXPECT_EQ(r.status, 1);
    // The message gives the command, the file, line and field, what that field means, and the
    // offending text in quotes.
    EXPECT_EQ(r.err, "qor convert: story.qor: line 100, field 11 (page 99, link 5 target): \"x\" is not a number\n");
    EXPECT_EQ(r.out, "");
    // A load failure stops convert before the output file is created.
    EXPECT_FALSE(fs::exists(PathOf("out.qor")));
}

TEST_F(QorTest, convertLeavesAnExistingOutputAloneWhenTheInputFailsToLoad)
{
    qor::WriteFile(PathOf("short.qor"), "\"\",300,300\r\n", qor::InPlace);
    // An existing output is filled first, to prove a failed input does not truncate it.
    qor::WriteFile(PathOf("out.qor"), "keep me", qor::InPlace);
    const RunResult r = RunQor({"convert", "short.qor", "out.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: short.qor: line 2 (page 1): the file has 1 line, 100 are needed\n");
    EXPECT_EQ(Bytes("out.qor"), "keep me");

    const RunResult missing = RunQor({"convert", "missing.qor", "out.qor"});
    EXPECT_EQ(missing.status, 1);
    // The system's reason for the missing file follows "cannot be read:".
    EXPECT_EQ(missing.err, "qor convert: missing.qor: cannot be read: No such file or directory\n");
    EXPECT_EQ(Bytes("out.qor"), "keep me");
}

TEST_F(QorTest, convertReportsAnOutputThatCannotBeCreated)
{
    qor::WriteFile(PathOf("in.qor"), LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), qor::InPlace);
    // A directory holds the output name, so creating the file fails with the system's "Is a
    // directory".
    fs::create_directory(PathOf("taken.qor"));
    const RunResult r = RunQor({"convert", "in.qor", "taken.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: cannot create taken.qor: Is a directory\n");
}

TEST_F(QorTest, convertRefusesToWriteAnotherFormatOverItsInput)
{
    const std::string story = LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1");
    qor::WriteFile(PathOf("story.qor"), story, qor::InPlace);
    // The symlink's .json name selects another output format, but it resolves to story.qor.
    // Convert must judge by the file itself, not the name, and refuse.
    fs::create_symlink("story.qor", PathOf("story.json"));
    const RunResult r = RunQor({"convert", "story.qor", "story.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: will not write story.json: it is the story file\n");
    EXPECT_EQ(Bytes("story.qor"), story);
}

// Written over itself in its own format a file would still lose what the
// format's writer leaves out (a Twine source its scripts, styles and tags).
TEST_F(QorTest, convertRefusesAnOutputThatIsItsInputWhateverTheExtensions)
{
    // A Twee source with a title passage, a tagged start passage and a script passage: the parts
    // the overview comment says a rewrite would drop.
    const std::string twee = ":: StoryTitle\nT\n\n:: Start [tag]\nHello\n\n:: Script [script]\nalert(1)\n";
    const std::string story = LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1");
    qor::WriteFile(PathOf("x.twee"), twee, qor::InPlace);
    qor::WriteFile(PathOf("x.qor"), story, qor::InPlace);
    fs::create_directory(PathOf("sub"));
    // The hard link has another name in another folder but is the same file as x.twee.
    fs::create_hard_link(PathOf("x.twee"), PathOf("sub/second.tw"));
    // The last element of each call is the output. Each spelling of the input (same name, ./
    // prefix, hard link, a .. path, a .qor file, a --story option before the files) must be
    // refused.
    const std::vector<std::vector<std::string>> calls = {
        {"x.twee", "x.twee"}, {"x.twee", "./x.twee"}, {"x.twee", "sub/second.tw"}, {"sub/../x.twee", "x.twee"},
        {"x.qor", "x.qor"},   {"--story", "T", "x.twee", "x.twee"},
    };
    for (const std::vector<std::string>& call : calls) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), call.begin(), call.end());
        const RunResult r = RunQor(args);
        // call.back() names the output, which labels a failing case.
        EXPECT_EQ(r.status, 1) << call.back();
        EXPECT_EQ(r.err, "qor convert: will not write " + call.back() + ": it is the story file\n");
    }
    // After all six refusals, both sources still hold their bytes.
    EXPECT_EQ(Bytes("x.twee"), twee);
    EXPECT_EQ(Bytes("x.qor"), story);
}

// A JSON file its own reader would refuse (over 256 MiB) is never written:
// control characters take six bytes each in JSON.
TEST_F(QorTest, convertRefusesAJsonFileLargerThanTheReaderTakesBeforeWritingIt)
{
    std::string bytes = "\"t\",300,300\r\n";
    const std::string message(std::size_t{455} << 10, '\x01');
    for (int page = 1; page <= 99; ++page)
        bytes += "\"" + message + "\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1\r\n";
    qor::WriteFile(PathOf("big.qor"), bytes, qor::InPlace);
    // The output is filled first, to show the size check runs before anything is written.
    qor::WriteFile(PathOf("out.json"), "keep me", qor::InPlace);
    const RunResult r = RunQor({"convert", "big.qor", "out.json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, ::testing::MatchesRegex("qor convert: the JSON file would be 26[0-9] MiB \\([0-9]+ bytes\\), "
                                               "larger than the 256 MiB a file may have to be read again; nothing "
                                               "was written\n"));
    EXPECT_EQ(Bytes("out.json"), "keep me");
    // The input is untouched: its size on disk is still the size that was written.
    EXPECT_EQ(fs::directory_entry(PathOf("big.qor")).file_size(), bytes.size());
}

// Twine HTML the parser cannot hold in the memory there is: a message and
// exit 1, never a crash (the parser does not look at what malloc returns).
TEST_F(QorTest, convertOfTwineHtmlEndsWithOutOfMemoryWhenMemoryRunsOut)
{
    // A minimal Twine archive: one story with one passage.
    std::string html = "<html><body><tw-storydata name=\"Big\" startnode=\"1\"><tw-passagedata pid=\"1\" name=\"A\">"
                       "hi</tw-passagedata></tw-storydata>";
    // A million 19-byte elements add about 19 MB of markup after the story data.
    for (int i = 0; i < 1000000; ++i)
        html += "<div><b>x</b></div>";
    qor::WriteFile(PathOf("big.html"), html, qor::InPlace);
    // The wrapper caps the virtual memory of its process at 150000 KiB with ulimit -v. It then
    // execs the binary with the same arguments, so qor runs under the cap and its exit status is
    // the wrapper's.
    qor::WriteFile(PathOf("limited.sh"), "ulimit -v 150000\nexec '" + std::string(QOR_CLI_PATH) + "' \"$@\"\n",
                   qor::InPlace);
    const RunResult r = RunQor({"limited.sh", "convert", "big.html", "out.qor"}, "/bin/sh");
    EXPECT_EQ(r.status, 1);
    // Running out of memory gives a message naming the input and exit 1, and no output file is
    // created.
    EXPECT_EQ(r.err, "qor convert: big.html: out of memory\n");
    EXPECT_FALSE(fs::exists(PathOf("out.qor")));
}

// A Twine story's name is plain text: in the exported pages it is the
// title's text, never markup, and what a passage runs is named.
TEST_F(QorTest, anImportedStorysNameNeverBecomesMarkupInThePages)
{
    // The title tries to close the title element and open a script, and the start passage holds a
    // script element.
    qor::WriteFile(PathOf("evil.twee"),
                   ":: StoryTitle\n</title><script>alert(1)</script>\n\n:: Start\nHi<script>x()</script>\n",
                   qor::InPlace);
    RunResult r = RunQor({"convert", "evil.twee", "evil.qor"});
    EXPECT_EQ(r.status, 0);
    // Convert succeeds, but warns that the passage holds <script>.
    EXPECT_EQ(r.err, "qor convert: warning: evil.twee: passage \"Start\" holds <script>: it runs in the classic "
                     "pages; the one-file game blocks it\n");
    fs::create_directory(PathOf("site"));
    // Export writes an index page and one page per story page, such as 01.htm.
    r = RunQor({"export", "evil.qor", "site/index.htm"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* page : {"site/index.htm", "site/01.htm"}) {
        const std::string html = Bytes(page);
        // In the title, every < is written as &lt;, so the title text cannot end the title
        // element. The alert script from the title must appear in no page.
        EXPECT_NE(html.find("<TITLE>&lt;/title>&lt;script>alert(1)&lt;/script></TITLE>"), std::string::npos) << page;
        EXPECT_EQ(html.find("<script>alert"), std::string::npos) << page;
    }
}

// Names from a Twine file reach the terminal with their control characters
// shown, as story text does in every command.
TEST_F(QorTest, convertShowsTheControlCharactersOfTwineNames)
{
    // The passage name holds an escape sequence and a BEL. The link target holds the two-byte
    // UTF-8 form of U+009B. The literal is split before "2J" because a \x escape would otherwise
    // take the hex digit 2 as well.
    qor::WriteFile(PathOf("s.twee"), ":: Start\x1b]0;PWNED\x07\n[[Gone\xC2\x9B" "2J]]\n", qor::InPlace);
    RunResult r = RunQor({"convert", "s.twee", "s.qor"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "qor convert: warning: s.twee: passage \"Start\\x1b]0;PWNED\\x07\" links to \"Gone\\u009b2J\", "
                     "which is not there: it leads to empty page 2\n");

    const std::string archive = std::string(QOR_SOURCE_DIR) + "/tests/twine/fixtures/archive.html";
    // The --story name gets the same escaping in the error. The error also lists the story names
    // the archive holds.
    r = RunQor({"convert", "--story", "x\x1b[2J", archive, "p.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: " + archive + ": no story named \"x\\x1b[2J\" in it; it holds \"First\", \"Second\"\n");
}

// One help case: a test-name suffix, the arguments, and a substring stdout must contain.
struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

class QorHelpTest : public QorTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(QorHelpTest, helpGoesToStdoutWithExitZero)
{
    // Help, including -h after a file name, is a success: exit 0, the text on stdout, nothing on
    // stderr.
    const RunResult r = RunQor(GetParam().args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

// The lambda names each instance after HelpCase::name. The version case joins the literal with
// QOR_VERSION_TEXT at compile time.
INSTANTIATE_TEST_SUITE_P(Cases, QorHelpTest,
                         testing::Values(HelpCase{"tool", {"--help"}, "convert"},
                                         HelpCase{"convert", {"convert", "--help"}, "usage: qor convert IN"},
                                         HelpCase{"convert_after_files", {"convert", "a.qor", "-h"}, "Reads the story IN"},
                                         HelpCase{"version", {"--version"}, "qor " QOR_VERSION_TEXT "\n"},
                                         // Every command's help ends with its exit statuses.
                                         HelpCase{"convert_exit", {"convert", "--help"}, "\nExit status: 0 done"},
                                         HelpCase{"export_exit", {"export", "--help"}, "\nExit status: 0 done"},
                                         HelpCase{"check_exit", {"check", "--help"}, "\nExit status: 0 without errors"},
                                         HelpCase{"map_exit", {"map", "--help"}, "\nExit status: 0 done"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every failure is one line in English that names the command and the system's reason.
TEST_F(QorTest, everyCommandNamesItselfAndTheReasonOfAFailure)
{
    // Directories take the names the commands will try to create. site/index.htm is a directory,
    // so export cannot create its index.
    qor::WriteFile(PathOf("in.qor"), LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), qor::InPlace);
    fs::create_directory(PathOf("taken.json"));
    fs::create_directory(PathOf("taken.dot"));
    fs::create_directory(PathOf("site"));
    fs::create_directory(PathOf("site/index.htm"));
    // Each case gives the arguments, the exit status and the whole of stderr. check exits 2 on an
    // unreadable story where the other commands exit 1. /dev/full can be opened, so export fails
    // only when it writes, and reports "cannot write".
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"convert", "none.qor", "out.json"}, 1, "qor convert: none.qor: cannot be read: No such file or directory\n"},
        {{"convert", "none.json", "out.qor"}, 1, "qor convert: none.json: cannot be read: No such file or directory\n"},
        {{"convert", "in.qor", "taken.json"}, 1, "qor convert: cannot create taken.json: Is a directory\n"},
        {{"export", "none.qor", "index.htm"}, 1, "qor export: none.qor: cannot be read: No such file or directory\n"},
        {{"export", "in.qor", "site/index.htm"}, 1, "qor export: cannot create site/index.htm: Is a directory\n"},
        {{"export", "in.qor", "/dev/full"}, 1, "qor export: cannot write /dev/full: No space left on device\n"},
        {{"check", "none.qor"}, 2, "qor check: none.qor: cannot be read: No such file or directory\n"},
        {{"map", "none.qor", "map.dot"}, 1, "qor map: none.qor: cannot be read: No such file or directory\n"},
        {{"map", "in.qor", "taken.dot"}, 1, "qor map: cannot create taken.dot: Is a directory\n"},
    };
    // Every failure leaves stdout empty.
    for (const auto& c : cases) {
        const RunResult r = RunQor(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// Numbers no double holds once ended the process with an uncaught exception.
TEST_F(QorTest, convertRefusesJsonNumbersBeyondRangeWithThePlace)
{
    qor::WriteFile(PathOf("in.qor"), LooseStory("\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1"), qor::InPlace);
    // The JSON form comes from convert itself, so only the edited number differs from a valid
    // file.
    ASSERT_EQ(RunQor({"convert", "in.qor", "story.json"}).status, 0);
    std::string json = Bytes("story.json");
    // The 12 characters "width": 600 become -1e400, a value beyond any double's range.
    json.replace(json.find("\"width\": 600"), 12, "\"width\": -1e400");
    qor::WriteFile(PathOf("story.json"), json, qor::InPlace);
    const RunResult r = RunQor({"convert", "story.json", "out.qor"});
    EXPECT_EQ(r.status, 1);
    // The reader names the place as line and column, and exits 1 without creating the output.
    EXPECT_EQ(r.err, "qor convert: story.json: line 3, column 17: number overflow parsing '-1e400'\n");
    EXPECT_FALSE(fs::exists(PathOf("out.qor")));
}

// One wrong call: a name for the instance and its arguments.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class QorUsageTest : public QorTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(QorUsageTest, aWrongCallGetsUsageOnStderrAndExitTwo)
{
    // Each wrong call exits 2, shows usage on stderr and writes nothing to stdout.
    const RunResult r = RunQor(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: qor"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// The cases cover a missing or unknown command, too few or too many files, an unknown option or
// output type, HTML as output, --story without a name, and --story on a .qor input.
INSTANTIATE_TEST_SUITE_P(Cases, QorUsageTest,
                         testing::Values(UsageCase{"no_command", {}},
                                         UsageCase{"unknown_command", {"frobnicate"}},
                                         UsageCase{"convert_without_files", {"convert"}},
                                         UsageCase{"convert_one_file", {"convert", "a.qor"}},
                                         UsageCase{"convert_three_files", {"convert", "a.qor", "b.qor", "c.qor"}},
                                         UsageCase{"convert_unknown_option", {"convert", "-x", "a.qor"}},
                                         UsageCase{"convert_unknown_type", {"convert", "a.qor", "b.txt"}},
                                         UsageCase{"convert_to_html", {"convert", "a.twee", "b.html"}},
                                         UsageCase{"convert_story_without_name", {"convert", "a.html", "b.qor", "--story"}},
                                         UsageCase{"convert_story_of_a_story_file",
                                                   {"convert", "--story", "A", "a.qor", "b.twee"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// .qor to Twee and back, Twine HTML in, and a refused Twine file that writes nothing.
TEST_F(QorTest, convertTakesStoriesToTwineAndBack)
{
    const std::string demo = std::string(QOR_SOURCE_DIR) + "/examples/demo/demo.qor";
    // The demo story goes to Twee and back. The .qor written at the end must equal the demo file
    // byte for byte.
    RunResult r = RunQor({"convert", demo, "demo.twee"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The Twee output starts with its StoryTitle passage.
    EXPECT_EQ(Bytes("demo.twee").rfind(":: StoryTitle\n", 0), 0u);
    r = RunQor({"convert", "demo.twee", "back.qor"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes("back.qor"), Bytes(demo));

    const std::string archive = std::string(QOR_SOURCE_DIR) + "/tests/twine/fixtures/archive.html";
    // An archive with several stories needs --story. Without it, convert exits 1, lists the names
    // and writes nothing.
    r = RunQor({"convert", archive, "picked.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: " + archive
                         + ": the archive holds several stories: \"First\", \"Second\"; pick one with --story NAME\n");
    EXPECT_FALSE(fs::exists(PathOf("picked.qor")));
    // The --story=NAME form picks the second story. Its first passage becomes page 1.
    r = RunQor({"convert", "--story=Second", archive, "picked.qor"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(qor::LoadStoryFile(PathOf("picked.qor")).story->pages[0].message, "Two & more.");

    // A link to a missing passage is not an error. It gets a warning and leads to empty page 2,
    // and the exit is 0.
    qor::WriteFile(PathOf("draft.tw"), ":: Start\n[[Nowhere]]\n", qor::InPlace);
    r = RunQor({"convert", "draft.tw", "draft.qor"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "qor convert: warning: draft.tw: passage \"Start\" links to \"Nowhere\", which is not there: "
                     "it leads to empty page 2\n");

    qor::WriteFile(PathOf("bad.twee"), ":: A\n::\n", qor::InPlace);
    qor::WriteFile(PathOf("out.qor"), "keep me", qor::InPlace);
    r = RunQor({"convert", "bad.twee", "out.qor"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qor convert: bad.twee: line 2: a passage header without a name\n");
    EXPECT_EQ(Bytes("out.qor"), "keep me");
}

} // namespace

namespace {

// qor repair on a damaged file: the repaired file loads, each repair is named
// by page and field, and the damaged file itself is never written.
TEST_F(QorTest, repairWritesALoadableStoryAndNamesEachRepair)
{
    std::string damaged = LooseStory("\"\",\"go\",1O,\"\",1,\"\",1,\"\",1,\"\",1,0,1");
    qor::WriteFile(PathOf("damaged.qor"), damaged, qor::InPlace);
    // check exits 2 because the story does not load.
    const RunResult check = RunQor({"check", "damaged.qor"});
    EXPECT_EQ(check.status, 2) << "a story that does not load";
    EXPECT_EQ(check.err, "qor check: damaged.qor: line 2, field 3 (page 1, link 1 target): \"1O\" is not a number\n");

    // Repair lists each change on stdout with the value it set, then a total and the output name.
    const RunResult r = RunQor({"repair", "damaged.qor", "mended.qor"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "damaged.qor: page 1, link 1 target: \"1O\" is not a number, now 1\n"
                     "1 repaired, written to mended.qor\n");
    const qor::StoryReadResult mended = qor::LoadStoryFile(PathOf("mended.qor"));
    ASSERT_TRUE(mended.ok());
    // The bad target became 1, and the link text go is kept.
    EXPECT_EQ(mended.story->pages[0].links[0], (qor::Link{"go", 1}));
    EXPECT_EQ(mended.story->width, 600) << "the rest as the file held it";
    // The damaged bytes still fail to load, so the repair exists only in mended.qor.
    EXPECT_EQ(qor::ReadStory(damaged).ok(), false);

    struct Call {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // Writing over the input and a missing output are usage errors (exit 2). An unreadable input
    // exits 1.
    const Call calls[] = {
        {{"repair", "damaged.qor", "damaged.qor"}, 2, "qor repair: OUT is IN: write the repaired story to another file\n"},
        {{"repair", "damaged.qor"}, 2, "qor repair: needs an input and an output file\n"},
        {{"repair", "missing.qor", "out.qor"}, 1, "qor repair: missing.qor: cannot be read: No such file or directory\n"},
    };
    for (const Call& call : calls) {
        const RunResult wrong = RunQor(call.args);
        EXPECT_EQ(wrong.status, call.status);
        // Only the start of stderr is compared, since a usage error may go on after its first
        // line.
        EXPECT_EQ(wrong.err.substr(0, std::string(call.err).size()), call.err);
    }
    EXPECT_EQ(Bytes("damaged.qor"), damaged) << "the damaged file stays as it was";
    EXPECT_EQ(RunQor({"repair", "--help"}).status, 0);
}

} // namespace
