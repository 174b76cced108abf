#pragma once
// The story file: Shift_JIS text of 100 comma-separated lines (a header and
// one line per page), CR LF line ends. The reader is a pure function from
// bytes to a story; on any fault it gives the line, the field and the reason.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_reading.h"
#include "story/story.h"

namespace qor {

inline constexpr int StoryFileLineCount = 100;
inline constexpr int HeaderFieldCount = 3;
inline constexpr int PageFieldCount = 13;

struct StoryReadError {
    // What is wrong, with the values below, for the window to say in its language.
    enum class Kind { CannotRead, TooFewLines, TooFewFields, NotANumber };

    int line = 0;   // 1-based line of the file; 0 when the file itself could not be read
    int field = 0;  // 1-based field of that line; 0 when the line as a whole is at fault
    std::string reason{};  // English, ASCII; field bytes outside printable ASCII are escaped
    Kind kind = Kind::CannotRead;
    std::size_t count = 0;   // TooFewLines, TooFewFields: the lines or fields the file has
    std::size_t needed = 0;  // and those a story file needs
    std::string text{};         // NotANumber: the field's text, escaped as in `reason`
    ReadFailure readFailure{};  // CannotRead
};

// A story file that could not be read at all.
StoryReadError UnreadableStoryFile(const ReadFailure& failure);

struct StoryReadResult {
    std::optional<Story> story;
    StoryReadError error;  // meaningful only without a story
    bool ok() const { return story.has_value(); }
};

// CR LF, a lone CR and a lone LF each end a line; a last line without a line break counts.
// At most maxLines lines; the rest of the bytes is not looked at.
std::vector<std::string_view> SplitStoryLines(std::string_view bytes,
                                              std::size_t maxLines = std::numeric_limits<std::size_t>::max());

// Fields of one line: blanks are 0x01-0x20; quoted texts with doubled quotes;
// a quoted field without its closing quote runs to the end of the line.
// At most maxFields fields; the rest of the line is not looked at.
std::vector<std::string> ReadFields(std::string_view line,
                                    std::size_t maxFields = std::numeric_limits<std::size_t>::max());

// A text field as the line holds it: the bytes between its quotes with every
// quote in them still doubled, or the bytes of a field without quotes.
struct RawField {
    std::string_view bytes;
    bool quoted = false;

    // The text the field holds: its doubled quotes made single.
    std::string Text() const;
    // The same without a copy where the bytes are the text (no quote in them);
    // otherwise made in `scratch`.
    std::string_view TextView(std::string& scratch) const;
};

// ReadFields without copying: each field a view into `line`.
std::vector<RawField> ScanFields(std::string_view line,
                                 std::size_t maxFields = std::numeric_limits<std::size_t>::max());

// Leading spaces, then [+-]decimal within 32 bits, or $/x/X/0x/0X and at most
// 8 significant hexadecimal digits taken as 32 bits. Anything else: nullopt.
std::optional<std::int32_t> ParseStoryInteger(std::string_view field);

StoryReadResult ReadStory(std::string_view bytes);

// The story as its file holds it: the numbers read, the texts left where they
// stand in the file's bytes. Written again it gives what the story read from
// the same bytes gives, without a copy of its texts (qor convert of a story
// file of megabytes).
struct StoryFileFields {
    struct Link {
        RawField text;
        std::int32_t target = 1;
    };
    struct Page {
        RawField message;
        std::array<Link, LinkCount> links{};
        std::int32_t timerSeconds = 0;
        std::int32_t timerTarget = 1;
    };
    RawField title;
    std::int16_t width = DefaultWindowSize;
    std::int16_t height = DefaultWindowSize;
    std::array<Page, PageCount> pages{};
};

struct StoryFieldsResult {
    std::optional<StoryFileFields> story;
    StoryReadError error;  // as ReadStory's, meaningful only without a story
    bool ok() const { return story.has_value(); }
};

// ReadStory's reading, faults and all, without copying the texts.
StoryFieldsResult ReadStoryFields(std::string_view bytes);

// The 100 lines of the story file, each with CR LF.
std::string WriteStory(const Story& story);

// Reads and parses a story file; a file that cannot be read gives line 0.
StoryReadResult LoadStoryFile(const std::string& path);

// A story file read into one buffer, and its fields, which view that buffer.
struct StoryFileBytes {
    FileBytes bytes;
    StoryFieldsResult fields;
    bool ok() const { return fields.ok(); }
};
// LoadStoryFile without copying the texts.
StoryFileBytes LoadStoryFileFields(const std::string& path);

// A text the story file cannot hold: a line break in it would split its line
// and the file would no longer load. page is 0 for the title; slot is the
// link 1..5, or 0 for the title or the message.
struct UnwritableText {
    int page = 0;
    int slot = 0;
    std::string Describe() const;  // "3 ページのリンク2に改行があるため保存できません"
    std::string DescribeInEnglish() const;  // "page 3, link 2 holds a line break: not saved"
};
std::optional<UnwritableText> FindUnwritableText(const Story& story);

// Writes the story file so that a failed write leaves the previous file intact.
// Throws FileError (the file cannot be created or written, or UnwritableText's
// description before anything is written).
void SaveStoryFile(const std::string& path, const Story& story);
// The same for a story as its file held it (its texts can hold no line break).
void SaveStoryFile(const std::string& path, const StoryFileFields& story);

// The refusal to write a file that is the story being read, under whatever
// name: "ファイル <path> はストーリーファイルなので上書きできません".
FileError WouldReplaceStory(const std::string& path);

// "story.qor: line 7, field 3: "x" is not a number"
std::string FormatReadError(const std::string& fileName, const StoryReadError& error);

} // namespace qor
