#pragma once
// The story as UTF-8 JSON, for authors who keep stories in version control or
// edit them with other tools. Texts are converted between Shift_JIS and UTF-8
// here; a text whose bytes would not come back the same through Unicode gets
// its bytes beside it ("title_sjis_hex") so that a round trip gives the same file.
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_writing.h"
#include "story/story.h"
#include "story/story_file.h"

namespace qor {

// Pretty-printed JSON with the keys in a fixed order, ending with a line break.
std::string StoryToJson(const Story& story);
// The same text handed to `sink` in pieces, from a story or straight from the
// fields of a story file (whose texts are never copied out of its bytes).
void WriteStoryJson(const Story& story, const ByteSink& sink);
void WriteStoryJson(const StoryFileFields& story, const ByteSink& sink);

struct StoryJsonResult {
    std::optional<Story> story;
    // "line 3, column 7: ..." for a syntax error, "/pages/4/links/1/target: ..." for a wrong field.
    std::string error;
    bool ok() const { return story.has_value(); }
};

StoryJsonResult StoryFromJson(std::string_view json);

// The text of a JSON string, escaped as nlohmann::json writes it (quote,
// backslash, the short escapes of control characters, \u00xx for the
// others; UTF-8 as it is), without its quotes.
void AppendJsonEscaped(std::string& out, std::string_view utf8);

} // namespace qor
