/*
 * Reads a story file's bytes into a Story, or into field views over the file's bytes, giving each
 * field that cannot be read its empty value and recording a StoryRepair for it. RepairInto splits
 * the bytes into lines and scans the header, then each page line. A Reader collects a repair for
 * each short line and each number that does not parse, and one more repair covers any run of lines
 * missing at the end. Describe and DescribeInJapanese place a repair with FieldPlace or
 * FieldPlaceJapanese and report EmptyNumber, the same value RepairInto stored. RepairStoryFile and
 * RepairStoryFileFields read the file first and report an unreadable file through `error`.
 */
#include "story/story_repair.h"

#include <cstdio>

#include "platform/file_reading.h"

namespace qor {

namespace {

constexpr int HeaderLine = 1;

// A backslash is escaped too, so every backslash in the result starts an escape; a line-feed byte,
// for example, becomes "\x0a".
std::string Printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Eight bytes hold the four characters of "\xNN" and the terminating NUL.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

// The empty value of a number field: what a new story holds there.
std::int32_t EmptyNumber(int line, int field)
{
    // Both header numbers, the width and the height, share one empty value.
    if (line == HeaderLine)
        return DefaultWindowSize;
    return field == 12 ? 0 : 1;  // timer seconds 0; link and timer targets 1
}

// Collects repairs in the order the fields are read; RepairInto hands the list back.
struct Reader {
    std::vector<StoryRepair> repairs;

    // Fields are 1-based. A field past the end of the line gets its empty value with no repair of
    // its own, because missingFields has already recorded the short line. A field that does not
    // parse, such as "1O" in a link target, records {line, field, 0, 0, "1O"} and gives back 1.
    std::int32_t number(const std::vector<RawField>& fields, int line, int field)
    {
        // A field number of 0 wraps to a huge index and so also takes the empty value.
        const auto at = static_cast<std::size_t>(field - 1);
        if (at >= fields.size())
            return EmptyNumber(line, field);
        if (const auto value = ParseStoryInteger(fields[at].bytes))
            return *value;
        // What the file held there, shown as far as it tells what it was: a
        // field of megabytes shown whole would take four times its size.
        constexpr std::size_t Shown = 40;
        // Keeps the field's quoted flag, so Text() treats the cut bytes as it would treat the
        // whole field.
        const RawField start{fields[at].bytes.substr(0, Shown), fields[at].quoted};
        // missingFrom 0 marks a bad-number repair; "..." shows that more than 40 bytes were cut
        // off.
        repairs.push_back({line, field, 0, 0,
                           Printable(start.Text()) + (fields[at].bytes.size() > Shown ? "..." : "")});
        return EmptyNumber(line, field);
    }

    void missingFields(const std::vector<RawField>& fields, int line, int needed)
    {
        // Records one repair per short line. missingFrom is the first absent field: a page line
        // with 10 fields gives 11.
        if (fields.size() < static_cast<std::size_t>(needed))
            repairs.push_back({line, 0, static_cast<int>(fields.size()) + 1, 0, {}});
    }
};

} // namespace

std::string FieldPlace(int line, int field)
{
    if (line == HeaderLine) {
        static const char* const names[] = {"header", "header, title", "header, width", "header, height"};
        // Any field outside 0 to HeaderFieldCount falls back to the line as a whole.
        return names[field >= 0 && field <= HeaderFieldCount ? field : 0];
    }
    std::string place = "page " + std::to_string(line - 1);
    if (field == 1)
        place += ", message";
    else if (field >= 2 && field <= 11)
        place += ", link " + std::to_string(field / 2) + (field % 2 == 0 ? " text" : " target");
    else if (field == 12)
        place += ", timer seconds";
    else if (field == 13)
        place += ", timer target";
    return place;
}

// Follows the same mapping as FieldPlace, in the window's Japanese wording.
std::string FieldPlaceJapanese(int line, int field)
{
    if (line == HeaderLine) {
        static const char* const names[] = {"1 行目", "タイトル", "ウインドウの横", "ウインドウの縦"};
        return names[field >= 0 && field <= HeaderFieldCount ? field : 0];
    }
    std::string place = std::to_string(line - 1) + " ページ";
    if (field == 1)
        place += "のメッセージ";
    else if (field >= 2 && field <= 11)
        place += "のリンク" + std::to_string(field / 2) + (field % 2 == 0 ? "の文字" : "の行き先");
    else if (field == 12)
        place += "のタイマーの秒数";
    else if (field == 13)
        place += "のタイマーの行き先";
    return place;
}

std::string StoryRepair::Describe() const
{
    if (lastLine > 0)
        return "lines " + std::to_string(line) + " to " + std::to_string(lastLine)
               + " are missing: those pages are empty";
    // The range ends at the line's full field count, which depends on whether the line is the
    // header or a page.
    if (missingFrom > 0)
        return FieldPlace(line, 0) + ": fields " + std::to_string(missingFrom) + " to "
               + std::to_string(line == HeaderLine ? HeaderFieldCount : PageFieldCount)
               + " are missing, now empty";
    return FieldPlace(line, field) + ": \"" + was + "\" is not a number, now "
           + std::to_string(EmptyNumber(line, field));
}

std::string StoryRepair::DescribeInJapanese() const
{
    // The three cases are chosen in the same order as in Describe.
    if (lastLine > 0)
        return std::to_string(line) + " 行目から " + std::to_string(lastLine) + " 行目までがないので、空のページにしました";
    if (missingFrom > 0)
        return FieldPlaceJapanese(line, 0) + ": " + std::to_string(missingFrom) + " 番目からの項目がないので空にしました";
    return FieldPlaceJapanese(line, field) + ": 「" + was + "」は数ではないので "
           + std::to_string(EmptyNumber(line, field)) + " にしました";
}

namespace {

// A text field as the story takes it: a copy of the text, or the field's own
// bytes (which a story file's fields view without a copy).
void TakeText(std::string& text, const RawField* field)
{
    // A field missing from the line leaves the text empty.
    text = field ? field->Text() : std::string();
}

void TakeText(RawField& text, const RawField* field)
{
    // Copies only the view, so the text still points into the file's bytes.
    text = field ? *field : RawField{};
}

const RawField* FieldAt(const std::vector<RawField>& fields, int field)
{
    // Fields are 1-based; a field past the end of the line gives null.
    const auto at = static_cast<std::size_t>(field - 1);
    return at < fields.size() ? &fields[at] : nullptr;
}

// Reads the lines into a Story or into the fields of a story file, which have
// the same members.
template <class Target>
std::vector<StoryRepair> RepairInto(std::string_view bytes, Target& story)
{
    Reader reader;
    // Lines beyond StoryFileLineCount are not split out.
    const std::vector<std::string_view> lines = SplitStoryLines(bytes, StoryFileLineCount);
    if (!lines.empty()) {
        const std::vector<RawField> header = ScanFields(lines[0], HeaderFieldCount);
        reader.missingFields(header, HeaderLine, HeaderFieldCount);
        TakeText(story.title, FieldAt(header, 1));
        // Only the low 16 bits count, as when the file reads whole.
        story.width = static_cast<std::int16_t>(static_cast<std::uint16_t>(reader.number(header, HeaderLine, 2)));
        story.height = static_cast<std::int16_t>(static_cast<std::uint16_t>(reader.number(header, HeaderLine, 3)));
    }
    // Page n is read from line n + 1 into pages[n - 1]; pages with no line keep the values they
    // already had.
    for (int n = 1; n <= PageCount && static_cast<std::size_t>(n) < lines.size(); ++n) {
        const int line = n + 1;
        const std::vector<RawField> fields = ScanFields(lines[static_cast<std::size_t>(n)], PageFieldCount);
        reader.missingFields(fields, line, PageFieldCount);
        auto& page = story.pages[static_cast<std::size_t>(n - 1)];
        TakeText(page.message, FieldAt(fields, 1));
        for (int k = 1; k <= LinkCount; ++k) {
            auto& link = page.links[static_cast<std::size_t>(k - 1)];
            // Link k's text is field 2k and its target is 2k + 1, so link 5 uses fields 10 and 11.
            TakeText(link.text, FieldAt(fields, 2 * k));
            link.target = reader.number(fields, line, 2 * k + 1);
        }
        page.timerSeconds = reader.number(fields, line, 12);
        page.timerTarget = reader.number(fields, line, 13);
    }
    if (lines.size() < static_cast<std::size_t>(StoryFileLineCount))
        reader.repairs.push_back({static_cast<int>(lines.size()) + 1, 0, 1, StoryFileLineCount, {}});
    return std::move(reader.repairs);
}

} // namespace

RepairedStory RepairStory(std::string_view bytes)
{
    // A default Story supplies the empty value for every field that RepairInto does not set.
    Story story;
    std::vector<StoryRepair> repairs = RepairInto(bytes, story);
    return RepairedStory{std::move(story), std::move(repairs)};
}

RepairedStory RepairStoryFile(const std::string& path, StoryReadError& error)
{
    FileBytes bytes;
    ReadFailure failure;
    if (!ReadFileBytes(path, bytes, &failure)) {
        error = UnreadableStoryFile(failure);
        // No story is returned; `error` says why the file could not be read.
        return {};
    }
    return RepairStory(bytes.view());
}

bool RepairStoryFileFields(const std::string& path, RepairedStoryFile& repaired, StoryReadError& error)
{
    ReadFailure failure;
    if (!ReadFileBytes(path, repaired.bytes, &failure)) {
        error = UnreadableStoryFile(failure);
        return false;
    }
    // A fresh StoryFileFields is emplaced before filling. Its fields view repaired.bytes, so they
    // stay valid only while `repaired` keeps those bytes.
    repaired.fields.emplace();
    repaired.repairs = RepairInto(repaired.bytes.view(), *repaired.fields);
    return true;
}

} // namespace qor
