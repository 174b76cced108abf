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

    // A message read from a file holds no line break, so showing it in the
    // message box and storing it again must give it back unchanged.
    for (const qor::Page& page : first.story->pages) {
        if (qor::ToStoredForm(qor::FromStoredForm(page.message)) != page.message)
            Fail("a stored message changes on its way through the message box");
    }
    return 0;
}
