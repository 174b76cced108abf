// qor publish: the story as one player file, or as a ZIP for web game hosts.
#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "platform/file_error.h"
#include "publish/publish_game.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

void PrintPublishUsage(std::ostream& out)
{
    out << "usage: qor publish STORY.qor OUT.html|OUT.zip [--style 0|1|2] [--keep-link-order]\n"
           "                  [--author-preview] [--lang ja|en]\n"
           "\n"
           "Writes the whole game as one self-contained HTML5 file that plays in any\n"
           "current browser, on phones too, with every image the story shows embedded.\n"
           "OUT's extension chooses the format:\n"
           "  .html, .htm  the player file itself\n"
           "  .zip         a ZIP holding it as index.html, for web game hosts\n"
           "OUT is replaced only once the new file is complete; OUT is never the story\n"
           "file itself. Images are read from the story file's folder, and only from\n"
           "there: a name that leads outside it (an absolute path, \"..\", a link out of\n"
           "the folder) is never read. Each image file is embedded once, however many\n"
           "names show it. A game over 256 MiB is refused before it is built.\n"
           "  --style N          how the links of a page stand:\n"
           "                     0 one below the other (default), 1 in a row,\n"
           "                     2 in a row, separated by bars\n"
           "  --keep-link-order  show a page's links in the order of their slots\n"
           "                     (by default they are shuffled each time, as the\n"
           "                     classic pages do)\n"
           "  --author-preview   for trying the story while writing it: a link to a\n"
           "                     page without content says \"このページはまだありません\"\n"
           "                     (players see \"おわり\")\n"
           "  --lang ja|en       the language of the game's own words (buttons, countdown,\n"
           "                     endings); by default Japanese when the story's text holds\n"
           "                     Japanese characters, else English\n"
           "\n"
           "Warnings (an image that cannot be embedded, bytes that are no Shift_JIS\n"
           "character) go to standard error; the file is written all the same.\n"
           "Exit status: 0 written, 1 the story does not load or OUT cannot be\n"
           "written, 2 wrong call.\n";
}

// Reports the reason on stderr followed by the whole usage, and returns the status 2 that the help
// text gives for a wrong call.
int WrongCall(const std::string& why)
{
    std::cerr << "qor publish: " << why << "\n";
    PrintPublishUsage(std::cerr);
    return UsageExit;
}

// Takes "--lang ja|en" (or "--lang=...") out of `args`; a wrong value is a wrong call.
std::optional<Language> TakeLanguage(Args& args, std::string& wrong)
{
    std::optional<Language> language;
    // Erasing while iterating removes every occurrence, wherever it stands. A later occurrence
    // overrides an earlier one, so "--lang ja --lang=en" ends as English.
    for (auto it = args.begin(); it != args.end();) {
        std::string value;
        if (*it == "--lang") {
            // A "--lang" that is the last argument has no value. The scan ends there, and
            // `language` keeps any value set earlier.
            if (it + 1 == args.end()) {
                wrong = "--lang needs ja or en";
                return language;
            }
            value = *(it + 1);
            // Both the option and its value are removed, so ParseStyledCall never sees "ja" or
            // "en" as a path. erase returns the position after the removed pair.
            it = args.erase(it, it + 2);
        } else if (it->starts_with("--lang=")) {
            // 7 is the length of "--lang=", so "--lang=en" leaves "en".
            value = it->substr(7);
            it = args.erase(it);
        } else {
            ++it;
            continue;
        }
        // A wrong value is only recorded and the scan goes on, so later --lang arguments are still
        // removed. The recorded error stays even if a later value is right.
        if (value == "ja")
            language = Language::Japanese;
        else if (value == "en")
            language = Language::English;
        else
            wrong = "--lang must be ja or en, not '" + value + "'";
    }
    return language;
}

} // namespace

int RunPublish(const Args& given)
{
    // A copy, because TakeLanguage removes its arguments before the rest is parsed.
    Args args = given;
    std::string wrongLanguage;
    const std::optional<Language> language = TakeLanguage(args, wrongLanguage);
    // ParseStyledCall sees the arguments without any --lang and accepts these two flags besides
    // --style.
    const StyledCall call = ParseStyledCall(args, {"--keep-link-order", "--author-preview"});
    if (call.help) {
        PrintPublishUsage(std::cout);
        return 0;
    }
    // The order of checks decides which wrong call is reported: --help first, then
    // ParseStyledCall's complaint, then a wrong --lang value, then the number of paths.
    if (!call.wrong.empty())
        return WrongCall(call.wrong);
    if (!wrongLanguage.empty())
        return WrongCall(wrongLanguage);
    if (call.paths.size() != 2)
        return WrongCall("needs a story file and an output file");
    const Args& paths = call.paths;
    const std::string& storyPath = paths[0];
    const std::string& outPath = paths[1];
    // An empty result means the name ends in none of .html, .htm or .zip. That is a wrong call,
    // found before the story is read.
    const std::optional<PublishFormat> format = PublishFormatOf(outPath);
    if (!format)
        return WrongCall("'" + outPath + "' must end in .html, .htm or .zip");

    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor publish: " << VisibleControls(FormatReadError(storyPath, read.error)) << "\n";
        return 1;
    }
    // An absent language is passed on as it is, leaving the choice between Japanese and English to
    // the publishing step, as the help text describes.
    const PlayerOptions options{.style = call.style,
                                .keepLinkOrder = call.flags.contains("--keep-link-order"),
                                .forAuthor = call.flags.contains("--author-preview"),
                                .language = language};
    try {
        // Warnings are only printed, in English with control characters made visible. None of them
        // changes the exit status of 0.
        for (const PlayerWarning& warning : PublishGame(*read.story, options, storyPath, outPath, *format))
            std::cerr << "qor publish: warning: " << VisibleControls(PlayerWarningEnglish(warning)) << "\n";
    } catch (const FileError& e) {
        std::cerr << "qor publish: " << e.Describe() << "\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
