/*
 * Connects Twine files to the story model: the file name's extension selects Twine HTML or Twee
 * reading, StoryFromTwine turns the parsed TwineStory into a Story, and writing renders Twee and
 * hands it to WriteFile. Problems reading the file, and running out of memory, come back as the
 * result's error, and every problem is stamped with the file's path.
 */
#include "twine/twine_file.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "platform/file_reading.h"
#include "platform/file_writing.h"
#include "twine/twee_reader.h"
#include "twine/twee_writer.h"
#include "twine/twine_html_reader.h"

namespace qor::twine {

namespace {

bool EndsWithIgnoringCase(std::string_view path, std::string_view extension)
{
    // The path must be longer than the extension, so ".twee" alone is not a Twee name. Only the
    // path's bytes are lower-cased, so extensions are given in lower case and "Story.TWEE" matches
    // ".twee".
    if (path.size() <= extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

bool IsTweeFileName(std::string_view path)
{
    return EndsWithIgnoringCase(path, ".twee") || EndsWithIgnoringCase(path, ".tw");
}

bool IsTwineHtmlFileName(std::string_view path)
{
    return EndsWithIgnoringCase(path, ".html") || EndsWithIgnoringCase(path, ".htm");
}

ImportResult ImportTwineFile(const std::string& path, const std::string& storyName)
{
    ImportResult result;
    try {
        std::string bytes;
        ReadFailure failure;
        if (!ReadWholeFile(path, bytes, &failure)) {
            result.error = Problem{.kind = Problem::Kind::CannotRead, .path = path, .readFailure = failure};
            return result;
        }
        // Any name other than .html or .htm is read as Twee; the story name is used only to choose
        // among the stories in an HTML file.
        TwineReadResult read = IsTwineHtmlFileName(path) ? ReadTwineHtml(bytes, storyName) : ReadTwee(bytes);
        if (!read.ok()) {
            result.error = std::move(read.error);
        } else {
            // StoryFromTwine replaces the whole result, including its own error or warnings.
            result = StoryFromTwine(read.story);
        }
    } catch (const std::bad_alloc&) {
        // What the file takes to read is more than there is: said like any other refusal.
        result = ImportResult{};
        result.error = Problem{.kind = Problem::Kind::OutOfMemory};
    }
    if (result.error)
        result.error->path = path;
    for (Problem& warning : result.warnings)
        warning.path = path;
    return result;
}

std::vector<Problem> WriteTweeFile(const std::string& path, const Story& story)
{
    std::vector<Problem> warnings;
    const std::string twee = StoryToTwee(story, NewIfid(), warnings);
    // Never a file that its own reader would refuse.
    if (twee.size() > MaxReadBytes) {
        // Sizes are shown in whole MiB, rounded down: 70,000,000 bytes shows as 66.
        const std::string mib = std::to_string(twee.size() >> 20);
        const std::string limit = std::to_string(MaxReadBytes >> 20);
        throw FileError("Twee のファイルが " + mib + " MiB になり、読み込める上限の " + limit + " MiB を超えるので書き出しません",
                        "the Twee file would be " + mib + " MiB (" + std::to_string(twee.size()) + " bytes), larger than the "
                                + limit + " MiB a file may have to be read again; nothing was written");
    }
    WriteFile(path, twee, UserFile);
    // The path is added to the warnings only after WriteFile has returned.
    for (Problem& warning : warnings)
        warning.path = path;
    return warnings;
}

} // namespace qor::twine
