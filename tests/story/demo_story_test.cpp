// The demo story in examples/: written by the story file writer, and a story
// that plays without a broken link, a lost page or a missing image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_reading.h"
#include "story/story_check.h"
#include "story/story_file.h"

namespace {

// Folder of the demo story under the source tree. CheckStory is given this folder, so image names
// in links are looked up among the files beside demo.qor.
const std::string DemoFolder = std::string(QOR_SOURCE_DIR) + "/examples/demo";

TEST(DemoStoryTest, isExactlyWhatTheWriterWrites)
{
    std::string bytes;
    ASSERT_TRUE(qor::ReadWholeFile(DemoFolder + "/demo.qor", bytes));
    const qor::StoryReadResult result = qor::ReadStory(bytes);
    ASSERT_TRUE(result.ok()) << qor::FormatReadError("demo.qor", result.error);
    // The read-then-write round trip must give the file back byte for byte, so any change to the
    // writer's layout needs demo.qor written again.
    EXPECT_EQ(qor::WriteStory(*result.story), bytes);
}

TEST(DemoStoryTest, checksCleanWithTimersAndAnImageLink)
{
    const qor::StoryReadResult result = qor::LoadStoryFile(DemoFolder + "/demo.qor");
    ASSERT_TRUE(result.ok());
    // Only Note findings are allowed; any finding of another severity fails the test and prints
    // its page and text.
    for (const qor::Finding& f : qor::CheckStory(*result.story, DemoFolder))
        EXPECT_EQ(f.severity, qor::Severity::Note) << "page " << f.page << ": " << f.text;

    bool closes = false;
    bool jumps = false;
    bool imageLink = false;
    int pagesWithText = 0;
    for (const qor::Page& page : result.story->pages) {
        pagesWithText += page.message.empty() ? 0 : 1;
        // The test asks for a timer of at least 2 seconds that leads to CloseTarget, and another
        // of at least 2 seconds that leads to a page numbered 1 to PageCount.
        closes |= page.timerSeconds >= 2 && page.timerTarget == qor::CloseTarget;
        jumps |= page.timerSeconds >= 2 && page.timerTarget >= 1 && page.timerTarget <= qor::PageCount;
        // A link counts as an image link when LinkImageName finds a name in its text.
        for (const qor::Link& link : page.links)
            imageLink |= !qor::LinkImageName(link.text).empty();
    }
    EXPECT_GE(pagesWithText, 10);
    EXPECT_TRUE(closes);
    EXPECT_TRUE(jumps);
    EXPECT_TRUE(imageLink);
}

} // namespace
