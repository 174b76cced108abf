#pragma once
// A story file that does not load, read as far as it can be: every field that
// does not read takes its empty value (the value of a new story), and each
// such repair is listed with where it was and what the file held there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/story.h"
#include "story/story_file.h"

namespace qor {

// Where a field of the story file lies, by its line and field (field 0: the
// line as a whole): "page 6, link 1 target", "header, width", "page 6".
std::string FieldPlace(int line, int field);
// The same for the window: "6 ページのリンク1の行き先", "ウインドウの横", "6 ページ".
std::string FieldPlaceJapanese(int line, int field);

struct StoryRepair {
    int line = 0;
    int field = 0;      // 0: fields `field`.. of the line were missing; see missingFrom
    int missingFrom = 0;  // the first missing field (1 for a missing line), 0 when a field was bad
    int lastLine = 0;   // for missing lines: the last of the run
    std::string was;    // the bad field as the file held it, bytes outside printable ASCII as \xNN

    // "page 6, link 1 target: \"1O\" is not a number, now 1"
    std::string Describe() const;
    // "6 ページのリンク1の行き先: 「1O」は数ではないので 1 にしました"
    std::string DescribeInJapanese() const;
};

struct RepairedStory {
    std::optional<Story> story;  // none only when the bytes could not be read at all
    std::vector<StoryRepair> repairs;
};

RepairedStory RepairStory(std::string_view bytes);
// The file read whole; a file that cannot be read gives no story and `error`.
RepairedStory RepairStoryFile(const std::string& path, StoryReadError& error);

// The same without a copy of the texts: the fields view the file's bytes,
// which the result holds, so a repair takes the memory the file does.
struct RepairedStoryFile {
    FileBytes bytes;
    std::optional<StoryFileFields> fields;
    std::vector<StoryRepair> repairs;
};
// False, with `error`, when the file cannot be read.
bool RepairStoryFileFields(const std::string& path, RepairedStoryFile& repaired, StoryReadError& error);

} // namespace qor
