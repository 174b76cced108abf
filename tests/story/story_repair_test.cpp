// Repairing a damaged story file: a table of damaged files, each with the
// story it gives and the repairs it lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "story/story_file.h"
#include "story/story_repair.h"

namespace qor {
namespace {

// The title is "t" and the width 640. Pages 1 to 4 each get message "m<n>", link 2 "go" with
// target n+1, and a 9 s timer to 4; all other pages stay empty.
Story SampleStory()
{
    Story story;
    story.title = "t";
    story.width = 640;
    for (int p = 0; p < 4; ++p) {
        Page& page = story.pages[static_cast<std::size_t>(p)];
        page.message = "m" + std::to_string(p + 1);
        page.links[1] = {"go", p + 2};
        page.timerSeconds = 9;
        page.timerTarget = 4;
    }
    return story;
}

// The sample's file with `from` (first found after `after`) replaced by `to`.
std::string Damaged(const std::string& from, const std::string& to, const std::string& after = "")
{
    std::string bytes = WriteStory(SampleStory());
    // The search for `from` starts where `after` is first found. Worked: `Damaged("9,4",
    // "x,4\x7f", "\"m3\"")` skips pages 1 and 2 and changes page 3's timer fields.
    const std::size_t at = bytes.find(from, bytes.find(after));
    bytes.replace(at, from.size(), to);
    return bytes;
}

TEST(StoryRepairTest, everyBadFieldTakesItsEmptyValueAndIsListed)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(Story&)> expect;  // the sample as repaired
        std::vector<std::string> repairs;
    };
    // Each bad number takes its empty value: width 300, link target 1, timer seconds 0 and timer
    // target 1. A short line or file leaves the missing fields or pages empty. A long bad field is
    // shown as its first 40 characters followed by "...".
    const Case cases[] = {
        {"a letter O for a zero in the width", Damaged("640", "64O"), [](Story& s) { s.width = 300; },
         {"header, width: \"64O\" is not a number, now 300"}},
        {"a link target", Damaged("\"go\",3", "\"go\",1O"), [](Story& s) { s.pages[1].links[1].target = 1; },
         {"page 2, link 2 target: \"1O\" is not a number, now 1"}},
        {"timer seconds and target on one page", Damaged("9,4", "x,4\x7f", "\"m3\""),
         [](Story& s) { s.pages[2].timerSeconds = 0; s.pages[2].timerTarget = 1; },
         {"page 3, timer seconds: \"x\" is not a number, now 0",
          "page 3, timer target: \"4\\x7f\" is not a number, now 1"}},
        {"a page line cut short", Damaged("\"m4\",\"\",1,\"go\",5,\"\",1,\"\",1,\"\",1,9,4", "\"m4\",\"\",1,\"go\""),
         [](Story& s) { s.pages[3].links[1].target = 1; s.pages[3].timerSeconds = 0; s.pages[3].timerTarget = 1; },
         {"page 4: fields 5 to 13 are missing, now empty"}},
        {"the file cut after page 3", WriteStory(SampleStory()).substr(0, WriteStory(SampleStory()).find("\"m4\"")),
         [](Story& s) { s.pages[3] = Page{}; }, {"lines 5 to 100 are missing: those pages are empty"}},
        {"a long bad field is shown by its start", Damaged("\"go\",3", "\"go\"," + std::string(100, 'y')),
         [](Story& s) { s.pages[1].links[1].target = 1; },
         {"page 2, link 2 target: \"" + std::string(40, 'y') + "...\" is not a number, now 1"}},
        {"a whole file", WriteStory(SampleStory()), [](Story&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that lists no repairs must be a file that the reader already accepts.
        ASSERT_FALSE(c.repairs.empty() && !ReadStory(c.bytes).ok());
        const RepairedStory repaired = RepairStory(c.bytes);
        ASSERT_TRUE(repaired.story);
        Story expected = SampleStory();
        c.expect(expected);
        EXPECT_EQ(*repaired.story, expected);
        std::vector<std::string> described;
        for (const StoryRepair& repair : repaired.repairs)
            described.push_back(repair.Describe());
        EXPECT_EQ(described, c.repairs);
        // What the reader refuses, the repair mends: the repaired story writes a file that loads.
        EXPECT_TRUE(ReadStory(WriteStory(*repaired.story)).ok());

        // Repaired without copying the texts (qor repair), the same file is written.
        const std::string damaged = ::testing::TempDir() + "damaged.qor";
        const std::string written = ::testing::TempDir() + "repaired.qor";
        // The damaged bytes are written to disk because RepairStoryFileFields reads them from a
        // path.
        WriteFile(damaged, c.bytes, InPlace);
        RepairedStoryFile file;
        StoryReadError error;
        // The field-based repair must report as many repairs as RepairStory did. Saving its fields
        // must give the same bytes as writing the repaired story.
        ASSERT_TRUE(RepairStoryFileFields(damaged, file, error));
        EXPECT_EQ(file.repairs.size(), c.repairs.size());
        SaveStoryFile(written, *file.fields);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(written, bytes));
        EXPECT_EQ(bytes, WriteStory(*repaired.story));
        // Both files are removed, so the next case's damaged file and output start from nothing.
        std::remove(damaged.c_str());
        std::remove(written.c_str());
    }
}

TEST(StoryRepairTest, placesAndRepairsReadInJapaneseForTheWindow)
{
    // The first number is the file line, one more than the page number. The second is the field
    // within it, where field 3 is link 1's target and field 13 the timer target. On the header
    // line, field 2 is the window's width.
    EXPECT_EQ(FieldPlaceJapanese(7, 3), "6 ページのリンク1の行き先");
    EXPECT_EQ(FieldPlaceJapanese(1, 2), "ウインドウの横");
    EXPECT_EQ(FieldPlaceJapanese(100, 13), "99 ページのタイマーの行き先");
    const StoryRepair repair{3, 5, 0, 0, "1O"};
    EXPECT_EQ(repair.DescribeInJapanese(), "2 ページのリンク2の行き先: 「1O」は数ではないので 1 にしました");
}

} // namespace
} // namespace qor
