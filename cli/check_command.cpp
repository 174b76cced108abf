// qor check: the findings of the story check, as lines or as JSON.

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "encoding/shown_text.h"
#include "encoding/sjis_codec.h"
#include "story/language.h"
#include "story/story_check.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

// Exit status when the check finds an error; a wrong call or a story file that
// does not load gives UsageExit.
constexpr int ErrorsFoundExit = 1;

void PrintCheckUsage(std::ostream& out)
{
    out << "usage: qor check STORY.qor [--json]\n"
           "\n"
           "Lists what would go wrong when the story is played: links and timers that\n"
           "lead to pages without content or outside 1..99, pages that page 1 never leads\n"
           "to, one-second timers, images missing from the story file's folder or leading\n"
           "outside it (never read), link texts that pages exported before broke, a UTF-8\n"
           "byte-order mark before the title, and the endings (pages without a way out).\n"
           "One finding a line, then the counts. Control characters of the story show as\n"
           "\\x1b and the like.\n"
           "--json prints the findings and counts as a JSON object instead (its type\n"
           "codes are the same in every language).\n"
           "The findings are in Japanese in a Japanese or the C locale, else in English\n"
           "(LC_ALL, LC_MESSAGES, LANG).\n"
           "\n"
           "Exit status: 0 without errors, 1 with errors, 2 when the story file does not\n"
           "load or the call is wrong.\n";
}

int WrongCall(const std::string& why)
{
    std::cerr << "qor check: " << why << "\n";
    PrintCheckUsage(std::cerr);
    return UsageExit;
}

std::string SjisNameToUtf8(std::string_view sjis)
{
    return DecodeSjisShownToUtf8(sjis, LoneLeadByte::Substitute);
}

std::string Counted(int n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// A story file saved by a UTF-8 editor may start with a byte-order mark. The
// reader keeps the file's bytes, so the title then starts with them (and shows
// them in every page's title bar): the author should hear of it.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* ByteOrderMarkKey = "byte-order-mark";
constexpr const char* ByteOrderMarkText =
    "ファイルの先頭に UTF-8 の BOM (EF BB BF) があり、タイトルの先頭の 3 バイトとして読まれています";
constexpr const char* ByteOrderMarkEnglish =
    "the file starts with a UTF-8 byte order mark (EF BB BF), read as the first 3 bytes of the title";

// The findings speak the language of the locale (Japanese in a Japanese or
// the C locale, English in any other); the codes of --json never change.
bool English()
{
    static const bool english = LanguageOfEnvironment() == Language::English;
    return english;
}

const std::string& TextOf(const Finding& finding)
{
    return English() ? finding.english : finding.text;
}

const char* ByteOrderMarkWords()
{
    return English() ? ByteOrderMarkEnglish : ByteOrderMarkText;
}

void PrintLines(const std::vector<Finding>& findings, const FindingCounts& counts, bool byteOrderMark)
{
    if (byteOrderMark)
        std::cout << "title: warning: " << ByteOrderMarkWords() << "\n";
    for (const Finding& f : findings)
        std::cout << "page " << f.page << ": " << SeverityName(f.severity) << ": " << VisibleControls(TextOf(f)) << "\n";
    std::cout << Counted(counts.errors, "error") << ", " << Counted(counts.warnings, "warning") << ", "
              << Counted(counts.notes, "note") << "\n";
}

void PrintJson(const std::vector<Finding>& findings, const FindingCounts& counts, bool byteOrderMark)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Page 0: the story's title, before every page.
    if (byteOrderMark)
        list.push_back({{"page", 0}, {"severity", "warning"}, {"type", ByteOrderMarkKey}, {"slot", 0},
                        {"text", ByteOrderMarkWords()}});
    for (const Finding& f : findings) {
        list.push_back({{"page", f.page},
                        {"severity", SeverityName(f.severity)},
                        {"type", FindingTypeKey(f.type)},
                        {"slot", f.slot},
                        {"text", TextOf(f)}});
    }
    const nlohmann::ordered_json out = {
        {"findings", list},
        {"counts", {{"errors", counts.errors}, {"warnings", counts.warnings}, {"notes", counts.notes}}},
    };
    // Replace rather than throw should a text ever carry bytes that are not UTF-8.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

} // namespace

int RunCheck(const Args& args)
{
    bool json = false;
    Args paths;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintCheckUsage(std::cout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return WrongCall("unknown option '" + arg + "'");
        paths.push_back(arg);
    }
    if (paths.size() != 1)
        return WrongCall("needs one story file");

    const std::string& storyPath = paths[0];
    const StoryReadResult read = LoadStoryFile(storyPath);
    if (!read.ok()) {
        std::cerr << "qor check: " << VisibleControls(FormatReadError(storyPath, read.error)) << "\n";
        return UsageExit;
    }

    const std::vector<Finding> findings = CheckStory(*read.story, StoryFolderOf(storyPath), SjisNameToUtf8);
    FindingCounts counts = CountFindings(findings);
    const bool byteOrderMark = read.story->title.starts_with(Utf8ByteOrderMark);
    if (byteOrderMark)
        ++counts.warnings;
    if (json)
        PrintJson(findings, counts, byteOrderMark);
    else
        PrintLines(findings, counts, byteOrderMark);
    return counts.errors > 0 ? ErrorsFoundExit : 0;
}

} // namespace qor::cli
