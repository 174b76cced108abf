/*
 * Parses Twee 3 text line by line: a line beginning with "::" opens a passage whose name and tags
 * come from that header, and every other line is added to the current passage. After the scan,
 * each passage loses its trailing blank lines, and the StoryTitle and StoryData passages are taken
 * out of the list to supply the story's title, start passage and window size. The text is checked
 * as UTF-8 first, and the first failure is returned as the result's error.
 */
#include "twine/twee_reader.h"

#include <nlohmann/json.hpp>

#include "twine/twee_format.h"
#include "twine/utf8_check.h"

namespace qor::twine {

namespace {

// The name of a header up to its tag or metadata block, which an unescaped
// "[" or "{" opens.
std::size_t NameEnd(std::string_view header)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        // A backslash skips the byte after it, so "\[" stays in the name; "A\[1\] [t]" ends at the
        // unescaped "[" of the tag block.
        if (header[i] == '\\')
            ++i;
        else if (header[i] == '[' || header[i] == '{')
            return i;
    }
    return header.size();
}

std::string_view Trimmed(std::string_view text)
{
    // Only spaces and tabs count as blanks; a text made only of blanks gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Tags(std::string_view rest)
{
    std::vector<std::string> tags;
    rest = Trimmed(rest);
    if (!rest.starts_with("["))
        return tags;
    std::size_t end = 1;
    while (end < rest.size() && rest[end] != ']')
        end += rest[end] == '\\' ? 2 : 1;
    std::string_view block = rest.substr(1, end - 1);
    // Tags are split at single spaces; a run of spaces yields empty pieces, which are dropped, and
    // any {metadata} after the block is ignored.
    while (!block.empty()) {
        const std::size_t space = block.find(' ');
        const std::string_view tag = block.substr(0, space);
        if (!tag.empty())
            tags.push_back(UnescapeName(tag));
        if (space == std::string_view::npos)
            break;
        block.remove_prefix(space + 1);
    }
    return tags;
}

// The text without its last line break and the blank lines before it.
std::string WithoutTrailingBlankLines(std::string text)
{
    // Trace: "Hi\n  \n\n" loses its line breaks, then the blank last line together with the break
    // before it, and stops at "Hi"; a text made only of blank lines becomes empty.
    while (!text.empty()) {
        if (text.back() == '\n') {
            text.pop_back();
            continue;
        }
        const std::size_t lineBreak = text.find_last_of('\n');
        const std::size_t lineStart = lineBreak == std::string::npos ? 0 : lineBreak + 1;
        if (text.find_first_not_of(" \t", lineStart) != std::string::npos)
            break;
        text.erase(lineBreak == std::string::npos ? 0 : lineBreak);
    }
    return text;
}

// StoryData's fields this program uses; a story data that is no JSON object
// is passed over, as Twine tools do.
void ReadStoryData(const std::string& json, TwineStory& story)
{
    // With exceptions turned off, bad JSON parses to a discarded value, which fails is_object, so
    // a malformed block is skipped without throwing.
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    if (!data.is_object())
        return;
    // A value that is not a string leaves its field as it was.
    if (data.contains("start") && data["start"].is_string())
        story.start = data["start"].get<std::string>();
    if (data.contains("qor-window") && data["qor-window"].is_string())
        story.qorWindow = data["qor-window"].get<std::string>();
}

} // namespace

TwineReadResult ReadTwee(std::string_view text)
{
    TwineReadResult result;
    // The byte order mark is removed before the UTF-8 check, so positions given to LineOf count
    // from just after it.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const std::size_t bad = FirstNonUtf8Byte(text); bad != std::string_view::npos) {
        result.error = Problem{.kind = Problem::Kind::NotUtf8, .line = LineOf(text, bad)};
        return result;
    }
    std::vector<Passage>& passages = result.story.passages;
    int lineNumber = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        // When the last line has no line break, from lands one past the end and the loop stops, so
        // a final "\n" adds no empty line.
        from = end + 1;
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("::")) {
            const std::string_view header = line.substr(2);
            const std::size_t nameEnd = NameEnd(header);
            // Blanks around the name are trimmed before unescaping, so "::Name" and ":: Name "
            // give the same name.
            const std::string name = UnescapeName(Trimmed(header.substr(0, nameEnd)));
            if (name.empty()) {
                // A header with nothing before its tags, such as ":: [t]", stops the read at that
                // line.
                result.error = Problem{.kind = Problem::Kind::HeaderWithoutName, .line = lineNumber};
                return result;
            }
            passages.push_back(Passage{name, Tags(header.substr(nameEnd)), {}, lineNumber});
        } else if (!passages.empty()) {
            // Lines before the first header belong to no passage.
            passages.back().text += UnescapeTextLine(line);
            // Every line, the last included, gets a "\n"; WithoutTrailingBlankLines later removes
            // the final one and the blank lines that separated passages.
            passages.back().text += '\n';
        }
    }
    if (passages.empty()) {
        result.error = Problem{.kind = Problem::Kind::NoPassage};
        return result;
    }
    std::vector<Passage> storyPassages;
    // A later StoryTitle or StoryData passage overrides what an earlier one set; all other
    // passages keep their order in the file.
    for (Passage& passage : passages) {
        passage.text = WithoutTrailingBlankLines(std::move(passage.text));
        if (passage.name == "StoryTitle")
            result.story.title = passage.text;
        else if (passage.name == "StoryData")
            ReadStoryData(passage.text, result.story);
        else
            storyPassages.push_back(std::move(passage));
    }
    passages = std::move(storyPassages);
    return result;
}

} // namespace qor::twine
