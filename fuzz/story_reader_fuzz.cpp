// Fuzzes the story file reader: any bytes must read without a crash, and a
// story that reads must write, read back as the same story and write again to
// the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "story/stored_form.h"
#include "story/story_file.h"

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "story_reader_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qor::StoryReadResult first = qor::ReadStory(bytes);
    if (!first.ok()) {
        if (first.error.line < 1 || first.error.reason.empty())
            Fail("a read error names no line or no reason");
        return 0;
    }

    const std::string written = qor::WriteStory(*first.story);
    const qor::StoryReadResult second = qor::ReadStory(written);
    if (!second.ok())
        Fail("a written story does not read back");
    if (*second.story != *first.story)
        Fail("a written story reads back as another story");
    if (qor::WriteStory(*second.story) != written)
        Fail("writing the story read back gives other bytes");

    // A message read from a file holds no line break. Shown in the message box
    // and stored again it reads as before (unless it showed a "&#58;" as text,
    // which may now show as the colon a player always saw), and once stored by
    // the editor it no longer changes on that way.
    for (const qor::Page& page : first.story->pages) {
        const std::string shown = qor::FromStoredForm(page.message);
        const std::string stored = qor::ToStoredForm(shown);
        if (shown.find("&#58;") == std::string::npos && qor::FromStoredForm(stored) != shown)
            Fail("a stored message reads otherwise once the editor stores it again");
        if (qor::ToStoredForm(qor::FromStoredForm(stored)) != stored)
            Fail("a message the editor stored changes on its way through the message box");
    }
    return 0;
}
