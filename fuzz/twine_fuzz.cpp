// Fuzzes the Twine readers: any bytes, read as Twee (first byte even) or as
// Twine 2 HTML (odd), must read without a crash or hang; a refusal gives a
// reason, and a story that reads must write as Twee that reads back. (Its
// import may then refuse it: a message's text can hold what reads as links.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "twine/twee_reader.h"
#include "twine/twee_writer.h"
#include "twine/twine_html_reader.h"
#include "twine/twine_import.h"

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "twine_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const qor::twine::TwineReadResult read =
            data[0] % 2 == 0 ? qor::twine::ReadTwee(bytes) : qor::twine::ReadTwineHtml(bytes, "");
    if (!read.ok())
        return 0;
    const qor::twine::ImportResult imported = qor::twine::StoryFromTwine(read.story);
    if (!imported.ok()) {
        if (!imported.error)
            Fail("a refused story gives no reason");
        return 0;
    }
    std::vector<qor::twine::Problem> warnings;
    const std::string twee = qor::twine::StoryToTwee(*imported.story, "IFID", warnings);
    const qor::twine::TwineReadResult again = qor::twine::ReadTwee(twee);
    if (!again.ok())
        Fail("an imported story's Twee does not read back");
    const qor::twine::ImportResult back = qor::twine::StoryFromTwine(again.story);
    if (!back.ok() && !back.error)
        Fail("a refused story gives no reason");
    return 0;
}
