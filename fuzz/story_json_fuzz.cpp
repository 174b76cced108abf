// Fuzzes the JSON reader: any bytes must read without a crash; a story that
// reads must write as JSON that reads back as the same story and writes the
// same JSON again, and must save as a story file that loads as that story.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cli/story_json.h"
#include "story/story_file.h"

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "story_json_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qor::StoryJsonResult first = qor::StoryFromJson(bytes);
    if (!first.ok()) {
        if (first.error.empty())
            Fail("a refused JSON text gives no reason");
        return 0;
    }

    const std::string json = qor::StoryToJson(*first.story);
    const qor::StoryJsonResult second = qor::StoryFromJson(json);
    if (!second.ok())
        Fail("written JSON does not read back");
    if (*second.story != *first.story)
        Fail("written JSON reads back as another story");
    if (qor::StoryToJson(*second.story) != json)
        Fail("writing the story read back gives other JSON");

    if (qor::FindUnwritableText(*first.story))
        Fail("a story read from JSON cannot be saved as a story file");
    const qor::StoryReadResult file = qor::ReadStory(qor::WriteStory(*first.story));
    if (!file.ok() || *file.story != *first.story)
        Fail("a story read from JSON does not come back from its story file");
    return 0;
}
