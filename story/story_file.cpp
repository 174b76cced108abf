/*
 * Reads and writes the story file. Reading splits the bytes into lines (SplitStoryLines), each
 * line into fields that view its bytes (ScanFields), and the numeric fields into 32-bit integers
 * (ParseStoryInteger). ReadStoryFields keeps the texts as views into the caller's bytes, and
 * ReadStory copies them into a Story. Writing turns either form into pieces through
 * StoryFilePieces, which a caller joins into one string or passes to WriteFile. SaveStoryFile
 * refuses texts with line breaks and files larger than the reader accepts, before anything is
 * written.
 */
#include "story/story_file.h"
#include "story/story_repair.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <span>
#include <limits>

#include "encoding/sjis.h"
#include "platform/file_reading.h"
#include "platform/file_writing.h"

namespace qor {

namespace {

// NUL is not a blank, so a 0x00 byte stays inside an unquoted field.
constexpr bool IsBlank(unsigned char c) { return c >= 0x01 && c <= 0x20; }

// Returns the first non-blank position at or after pos, or line.size() when only blanks remain.
std::size_t SkipBlanks(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && IsBlank(static_cast<unsigned char>(line[pos])))
        ++pos;
    return pos;
}

// The story file as pieces: the texts stay where the story holds them; the
// quotes, commas, numbers and line ends between them go into a small buffer.
// Saving writes the pieces as they are, without a second copy of the story.
class StoryFilePieces {
public:
    // A Story, or StoryFileFields: the same members, texts as strings or as field bytes.
    template <class AnyStory>
    explicit StoryFilePieces(const AnyStory& story)
    {
        // Header: title, width, height. Each page line: message, five text/target pairs, timer
        // seconds, timer target. That makes 13 fields, in the order ReadStoryFields numbers them.
        Quoted(story.title);
        Glue(",");
        Number(story.width);
        Glue(",");
        Number(story.height);
        Glue("\r\n");
        for (const auto& page : story.pages) {
            Quoted(page.message);
            for (const auto& link : page.links) {
                Glue(",");
                Quoted(link.text);
                Glue(",");
                Number(link.target);
            }
            Glue(",");
            Number(page.timerSeconds);
            Glue(",");
            Number(page.timerTarget);
            Glue("\r\n");
        }
        // The buffer no longer grows: views into it stay valid.
        views_.reserve(parts_.size());
        for (const Part& part : parts_)
            views_.emplace_back(part.text ? part.text : glue_.data() + part.glueOffset, part.size);
    }

    std::span<const std::string_view> pieces() const { return views_; }

    // Sums the piece sizes first, so the string is allocated once.
    std::string Joined() const
    {
        std::size_t size = 0;
        for (std::string_view piece : views_)
            size += piece.size();
        std::string out;
        out.reserve(size);
        for (std::string_view piece : views_)
            out += piece;
        return out;
    }

private:
    struct Part {
        const char* text;  // nullptr: in glue_ at glueOffset
        std::size_t size;
        std::size_t glueOffset;
    };

    void Text(std::string_view text)
    {
        // An empty text adds no part, so an empty quoted field is written as two quote bytes of
        // glue.
        if (!text.empty())
            parts_.push_back(Part{text.data(), text.size(), 0});
    }

    void Glue(std::string_view bytes)
    {
        // Consecutive glue merges into one part. After a link text, the closing quote, ",3," and
        // the next opening quote become the single piece `",3,"`.
        if (!parts_.empty() && parts_.back().text == nullptr)
            parts_.back().size += bytes.size();
        else
            parts_.push_back(Part{nullptr, bytes.size(), glue_.size()});
        // The offset is taken before appending, so it points at the new bytes. A merged part stays
        // contiguous because it is always the last thing appended to glue_.
        glue_ += bytes;
    }

    // A quoted field's bytes are the text with its quotes doubled already.
    void Quoted(const RawField& field)
    {
        // An unquoted field can hold a quote (ScanFields reads `ab"c` as one field), so it is
        // written as quoted text with its quotes doubled, which reads back as the same text.
        if (!field.quoted)
            return Quoted(field.bytes);
        Glue("\"");
        Text(field.bytes);
        Glue("\"");
    }

    // The text in quotes with every quote in it doubled. A quote is never a
    // trail byte, so every one found is a character of its own. A text of
    // many quotes is doubled into a copy of its own: two pieces a quote would
    // take some forty times its size.
    void Quoted(std::string_view text)
    {
        Glue("\"");
        const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
        // For example, a 64-byte text with 3 quotes gives 96 > 64 and is copied; with 2 quotes, 64
        // is not more than 64, and it is split into pieces.
        if (quotes > 0 && quotes * 32 > text.size()) {
            std::string& doubled = doubled_.emplace_back();
            doubled.reserve(text.size() + quotes);
            for (const char c : text) {
                doubled += c;
                if (c == '"')
                    doubled += c;
            }
            Text(doubled);
            Glue("\"");
            return;
        }
        std::size_t pos = 0;
        // Each text piece ends with its quote, and the glue adds the second one. So `a"b` becomes
        // `a"`, `"`, `b`.
        for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"', pos)) {
            Text(text.substr(pos, quote + 1 - pos));
            Glue("\"");
            pos = quote + 1;
        }
        Text(text.substr(pos));
        Glue("\"");
    }

    void Number(std::int32_t value)
    {
        // The longest int32 form, "-2147483648", is 11 characters.
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        Glue(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    }

    std::string glue_;
    std::deque<std::string> doubled_;  // a deque never moves what it holds: the parts point into them
    std::vector<Part> parts_;
    std::vector<std::string_view> views_;
};

// Escapes every byte outside printable ASCII, and the backslash itself, as "\xNN". A tab becomes
// "\x09" and "\" becomes "\x5C", so the result reads unambiguously.
std::string Printable(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// For example, "a\r\nb\rc\n" gives "a", "b", "c". A break at the very end adds no empty line,
// because the loop stops once start reaches the end.
std::vector<std::string_view> SplitStoryLines(std::string_view bytes, std::size_t maxLines)
{
    // The next CR and the next LF are each found by a fast byte search and
    // looked for again only once passed: messages make lines long.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    while (start < bytes.size() && lines.size() < maxLines) {
        // A search result behind start belongs to an earlier line. An npos result is kept, since
        // searching again would find nothing further on.
        if (nextCr != std::string_view::npos && nextCr < start)
            nextCr = bytes.find('\r', start);
        if (nextLf != std::string_view::npos && nextLf < start)
            nextLf = bytes.find('\n', start);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        // CR LF consumes two bytes; a lone CR or LF consumes one. So "a\n\nb" yields "a", "", "b".
        start = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<RawField> ScanFields(std::string_view line, std::size_t maxFields)
{
    // Quotes, commas and blanks are never trail bytes (IsNeverTrailByte), so a
    // plain byte search finds them only where a character starts.
    std::vector<RawField> fields;
    std::size_t pos = SkipBlanks(line, 0);
    while (pos < line.size() && fields.size() < maxFields) {
        if (line[pos] == '"') {
            // To the closing quote, a quote not doubled; without one, to the end of the line.
            const std::size_t open = ++pos;
            std::size_t end = line.size();
            // Stepping two past a quote that is followed by another skips the doubled pair as a
            // whole.
            for (std::size_t quote = line.find('"', pos); quote != std::string_view::npos;
                 quote = line.find('"', quote + 2)) {
                // A quote ends the field when it is the last byte or the next byte is not a quote.
                if (quote + 1 == line.size() || line[quote + 1] != '"') {
                    end = quote;
                    break;
                }
            }
            fields.push_back(RawField{line.substr(open, end - open), true});
            // Without a closing quote, pos is already at the end of the line and the loop ends.
            pos = end < line.size() ? end + 1 : end;
        } else {
            const std::size_t start = pos;
            // An unquoted field stops at a comma or a blank, so "12 ,x" gives "12" and "x".
            while (pos < line.size() && line[pos] != ',' && !IsBlank(static_cast<unsigned char>(line[pos])))
                ++pos;
            fields.push_back(RawField{line.substr(start, pos - start), false});
        }
        pos = SkipBlanks(line, pos);
        // Only one comma is consumed per field. In "a,,b" the second comma ends an empty field,
        // giving "a", "", "b". A comma at the very end adds no empty field.
        if (pos < line.size() && line[pos] == ',')
            pos = SkipBlanks(line, pos + 1);
    }
    return fields;
}

// Works from the bytes ScanFields kept, where each quote inside a quoted field is the first of a
// doubled pair.
std::string RawField::Text() const
{
    if (!quoted)
        return std::string(bytes);
    // Every quote in a quoted field's bytes is the first of a doubled pair.
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    for (std::size_t quote = bytes.find('"'); quote != std::string_view::npos; quote = bytes.find('"', pos)) {
        text.append(bytes.substr(pos, quote + 1 - pos));
        // Skips the second quote of the pair, which the appended piece already ended with one of.
        pos = quote + 2;
    }
    if (pos < bytes.size())
        text.append(bytes.substr(pos));
    return text;
}

// The returned view points into either `bytes` or `scratch`, so it is valid only while that
// storage is unchanged.
std::string_view RawField::TextView(std::string& scratch) const
{
    if (!quoted || bytes.find('"') == std::string_view::npos)
        return bytes;
    scratch = Text();
    return scratch;
}

std::vector<std::string> ReadFields(std::string_view line, std::size_t maxFields)
{
    std::vector<std::string> fields;
    for (const RawField& field : ScanFields(line, maxFields))
        fields.push_back(field.Text());
    return fields;
}

std::optional<std::int32_t> ParseStoryInteger(std::string_view field)
{
    std::size_t pos = 0;
    // Only spaces are skipped here, not the other blanks ScanFields skips; trailing spaces make
    // the field no number.
    while (pos < field.size() && field[pos] == ' ')
        ++pos;
    std::string_view rest = field.substr(pos);
    if (rest.empty())
        return std::nullopt;

    std::size_t prefix = 0;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;
    if (prefix > 0) {
        const std::string_view hex = rest.substr(prefix);
        if (hex.empty())
            return std::nullopt;
        std::uint32_t value = 0;
        int significant = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0)
                return std::nullopt;
            // Leading zeros are not significant: "0x000000001" gives 1, while "$123456789" (nine
            // digits) gives nullopt.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        // The 32 bits are taken as they stand, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The loop allows up to 2^31 so that "-2147483648" can still be negated. It also stops
        // long digit runs before the value can overflow 64 bits.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only a positive 2^31, "2147483648", reaches this rejection.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

StoryFieldsResult ReadStoryFields(std::string_view bytes)
{
    StoryFieldsResult result;
    // Sets the error and returns a copy of the result, which has no story.
    auto tooFew = [&result](int line, StoryReadError::Kind kind, std::size_t count, std::size_t needed,
                            std::string reason) {
        result.error = StoryReadError{
                .line = line, .reason = std::move(reason), .kind = kind, .count = count, .needed = needed};
        return result;
    };

    // Lines after the last page and fields after the last one are not kept:
    // they would cost memory many times their size.
    const std::vector<std::string_view> lines = SplitStoryLines(bytes, StoryFileLineCount);
    if (lines.size() < static_cast<std::size_t>(StoryFileLineCount))
        return tooFew(static_cast<int>(lines.size()) + 1, StoryReadError::Kind::TooFewLines, lines.size(),
                      StoryFileLineCount,
                      "the file has " + std::to_string(lines.size()) + (lines.size() == 1 ? " line, " : " lines, ")
                          + std::to_string(StoryFileLineCount) + " are needed");

    StoryFileFields story;
    auto readInt = [&](const std::vector<RawField>& fields, int line, int field, std::int32_t& out) {
        // A field with a quote in its bytes has one in its text too: no number either way.
        const RawField& bytes = fields[static_cast<std::size_t>(field - 1)];
        const auto value = ParseStoryInteger(bytes.bytes);
        if (!value) {
            const std::string text = Printable(bytes.Text());
            result.error = StoryReadError{.line = line,
                                          .field = field,
                                          .reason = "\"" + text + "\" is not a number",
                                          .kind = StoryReadError::Kind::NotANumber,
                                          .text = text};
            return false;
        }
        out = *value;
        return true;
    };

    // At most three header fields are scanned; anything after the height is ignored.
    const std::vector<RawField> header = ScanFields(lines[0], HeaderFieldCount);
    if (header.size() < static_cast<std::size_t>(HeaderFieldCount))
        return tooFew(1, StoryReadError::Kind::TooFewFields, header.size(), HeaderFieldCount,
                      "the header has " + std::to_string(header.size()) + " fields, "
                          + std::to_string(HeaderFieldCount) + " are needed");
    story.title = header[0];
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!readInt(header, 1, 2, width) || !readInt(header, 1, 3, height))
        return result;
    // The window's spinners hold 16-bit positions: only the low 16 bits count.
    story.width = static_cast<std::int16_t>(static_cast<std::uint16_t>(width));
    story.height = static_cast<std::int16_t>(static_cast<std::uint16_t>(height));

    for (int n = 1; n <= PageCount; ++n) {
        const int lineNo = n + 1;
        const std::vector<RawField> fields = ScanFields(lines[static_cast<std::size_t>(n)], PageFieldCount);
        if (fields.size() < static_cast<std::size_t>(PageFieldCount))
            return tooFew(lineNo, StoryReadError::Kind::TooFewFields, fields.size(), PageFieldCount,
                          "the page line has " + std::to_string(fields.size()) + " fields, "
                              + std::to_string(PageFieldCount) + " are needed");
        StoryFileFields::Page& page = story.pages[static_cast<std::size_t>(n - 1)];
        page.message = fields[0];
        for (int k = 1; k <= LinkCount; ++k) {
            // Link k's text is field 2k and its target is field 2k+1; link 5 uses fields 10 and
            // 11, leaving 12 and 13 for the timer.
            page.links[static_cast<std::size_t>(k - 1)].text = fields[static_cast<std::size_t>(2 * k - 1)];
            if (!readInt(fields, lineNo, 2 * k + 1, page.links[static_cast<std::size_t>(k - 1)].target))
                return result;
        }
        if (!readInt(fields, lineNo, 12, page.timerSeconds) || !readInt(fields, lineNo, 13, page.timerTarget))
            return result;
    }
    // The story is set only once every page has been read. Its RawFields view `bytes`, which must
    // outlive the result.
    result.story = story;
    return result;
}

// The numbers are taken as ReadStoryFields gave them (width and height already cut to 16 bits).
// Only the texts are copied, with their doubled quotes made single.
StoryReadResult ReadStory(std::string_view bytes)
{
    StoryFieldsResult fields = ReadStoryFields(bytes);
    StoryReadResult result;
    if (!fields.ok()) {
        result.error = std::move(fields.error);
        return result;
    }
    const StoryFileFields& read = *fields.story;
    Story story;
    story.title = read.title.Text();
    story.width = read.width;
    story.height = read.height;
    for (std::size_t p = 0; p < story.pages.size(); ++p) {
        Page& page = story.pages[p];
        page.message = read.pages[p].message.Text();
        for (std::size_t k = 0; k < page.links.size(); ++k) {
            page.links[k].text = read.pages[p].links[k].text.Text();
            page.links[k].target = read.pages[p].links[k].target;
        }
        page.timerSeconds = read.pages[p].timerSeconds;
        page.timerTarget = read.pages[p].timerTarget;
    }
    result.story = std::move(story);
    return result;
}

std::string WriteStory(const Story& story)
{
    return StoryFilePieces(story).Joined();
}

StoryReadError UnreadableStoryFile(const ReadFailure& failure)
{
    return StoryReadError{
            .reason = "cannot be read: " + failure.Describe(), .kind = StoryReadError::Kind::CannotRead, .readFailure = failure};
}

StoryReadResult LoadStoryFile(const std::string& path)
{
    FileBytes bytes;
    ReadFailure failure;
    if (!ReadFileBytes(path, bytes, &failure)) {
        StoryReadResult result;
        result.error = UnreadableStoryFile(failure);
        return result;
    }
    return ReadStory(bytes.view());
}

// The fields are views into file.bytes, so they are read only after the bytes are in place in the
// struct returned with them.
StoryFileBytes LoadStoryFileFields(const std::string& path)
{
    StoryFileBytes file;
    ReadFailure failure;
    if (!ReadFileBytes(path, file.bytes, &failure))
        file.fields.error = UnreadableStoryFile(failure);
    else
        file.fields = ReadStoryFields(file.bytes.view());
    return file;
}

// Page 0 stands for the title and slot 0 for a message, matching FindUnwritableText.
std::string UnwritableText::Describe() const
{
    std::string where;
    if (page == 0)
        where = "タイトル";
    else if (slot == 0)
        where = std::to_string(page) + " ページのメッセージ";
    else
        where = std::to_string(page) + " ページのリンク" + std::to_string(slot);
    return where + "に改行があるため保存できません";
}

std::string UnwritableText::DescribeInEnglish() const
{
    std::string where;
    if (page == 0)
        where = "the title";
    else if (slot == 0)
        where = "the message of page " + std::to_string(page);
    else
        where = "link " + std::to_string(slot) + " of page " + std::to_string(page);
    return where + " holds a line break: not saved";
}

// Reports only the first text with a break, checking the title, then each page's message before
// its links 1..5.
std::optional<UnwritableText> FindUnwritableText(const Story& story)
{
    const auto hasBreak = [](const std::string& text) {
        return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
    };
    if (hasBreak(story.title))
        return UnwritableText{0, 0};
    for (int n = 1; n <= PageCount; ++n) {
        const Page& page = story.pages[static_cast<std::size_t>(n - 1)];
        if (hasBreak(page.message))
            return UnwritableText{n, 0};
        for (int k = 1; k <= LinkCount; ++k) {
            if (hasBreak(page.links[static_cast<std::size_t>(k - 1)].text))
                return UnwritableText{n, k};
        }
    }
    return std::nullopt;
}

namespace {

// The writer never writes a file its own reader refuses: none larger than it reads.
void SaveWithinReadLimit(const std::string& path, std::span<const std::string_view> pieces)
{
    // The pieces are summed in 64 bits, so the total cannot wrap for large stories.
    std::uint64_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    if (size > MaxReadBytes) {
        // The sizes are shown in whole MiB, rounded down; the English text also gives the exact
        // byte count.
        const std::string mib = std::to_string(size >> 20);
        const std::string limit = std::to_string(MaxReadBytes >> 20);
        throw FileError("ストーリーファイルが " + mib + " MiB になり、読み込める上限の " + limit
                                + " MiB を超えるので保存できません",
                        "the story file would be " + mib + " MiB (" + std::to_string(size)
                                + " bytes), larger than the " + limit + " MiB a story file may have; not saved");
    }
    // Reached only after the size check, so a refused story leaves the file on disk untouched.
    WriteFile(path, pieces, UserFile);
}

} // namespace

FileError WouldReplaceStory(const std::string& path)
{
    return FileError("ファイル " + path + " はストーリーファイルなので上書きできません",
                     "will not write " + path + ": it is the story file");
}

// The line-break check comes before any writing, so a refusal writes nothing.
void SaveStoryFile(const std::string& path, const Story& story)
{
    if (const std::optional<UnwritableText> unwritable = FindUnwritableText(story))
        throw FileError(unwritable->Describe(), unwritable->DescribeInEnglish());
    SaveWithinReadLimit(path, StoryFilePieces(story).pieces());
}

// No line-break check is made: these texts are views into lines SplitStoryLines split at CR and
// LF, so they hold neither.
void SaveStoryFile(const std::string& path, const StoryFileFields& story)
{
    SaveWithinReadLimit(path, StoryFilePieces(story).pieces());
}

std::string FormatReadError(const std::string& fileName, const StoryReadError& error)
{
    std::string out = fileName + ": ";
    if (error.line > 0) {
        out += "line " + std::to_string(error.line);
        if (error.field > 0)
            out += ", field " + std::to_string(error.field);
        // The line's page and the field's name: a page is what the author knows.
        if (error.line <= StoryFileLineCount)
            out += " (" + FieldPlace(error.line, error.field) + ")";
        out += ": ";
    }
    return out + error.reason;
}

} // namespace qor
