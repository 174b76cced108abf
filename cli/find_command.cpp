// qor find STORY.qor PATTERN: every match in the title, the messages and the
// link texts, one line each or as JSON; the exit status says whether any matched.
#include <iostream>
#include <string>


#include "cli/commands.h"
#include "cli/search_output.h"
#include "cli/story_json.h"
#include "cli/terminal_text.h"
#include "encoding/utf16.h"

namespace qor::cli {

namespace {

// Returned when every searched field was read and nothing matched. Wrong calls, a story that does
// not load and an engine limit all return UsageExit (2) instead, so a script can tell "no match"
// from "could not search".
constexpr int NothingFoundExit = 1;

void PrintFindUsage(std::ostream& out)
{
    // This text goes to stdout for --help and to stderr, through WrongCall, after a wrong call.
    out << "usage: qor find STORY.qor PATTERN [--regex] [--ignore-case] [--ignore-width] [--json]\n"
           "\n"
           "Finds PATTERN in the story's title, in every page's message as the editor\n"
           "shows it (a stored \"::\" is a line break) and in every link text, on\n"
           "characters: \"\\\" never matches the second byte of a Shift_JIS character.\n"
           "One line per match: page:field:line: context, with page 0 for the title,\n"
           "field title, message or link1..link5, and the line within the message.\n"
           "\n"
           "  --regex         PATTERN is a regular expression (Perl-like, Unicode;\n"
           "                  ^ and $ match at each line of a message)\n"
           "  --ignore-case   A matches a, and full-width Ａ matches ａ\n"
           "  --ignore-width  full-width and half-width forms match each other\n"
           "                  (ＡＢＣ finds ABC, ｶﾀｶﾅ finds カタカナ)\n"
           "  --json          print the matches as a JSON object\n"
           "\n"
           "Control characters of the story show as \\x1b and the like.\n"
           "\n"
           "Exit status: 0 something matched, 1 nothing did, 2 the story does not load,\n"
           "the pattern is bad or takes more steps than the matching engine allows, or\n"
           "the call is wrong.\n";
}

// Writes one complete JSON string value: the quotes are added here, and AppendJsonEscaped escapes
// the content.
void AppendJsonString(std::string& out, std::string_view utf8)
{
    out += '"';
    AppendJsonEscaped(out, utf8);
    out += '"';
}

// One match of the list, indented as the second level of the document.
void AppendMatchJson(std::string& out, const TextMatch& match, std::u16string_view shown,
                     const MatchContext& context, bool first)
{
    // The first element follows the opening "[" directly, and each later one needs a comma before
    // it. `first` comes from the running count in RunFind.
    out += first ? "\n    {\n" : ",\n    {\n";
    out += "      \"page\": " + std::to_string(match.field.page) + ",\n";
    out += "      \"field\": ";
    AppendJsonString(out, FieldKey(match.field));
    out += ",\n      \"line\": " + std::to_string(match.line) + ",\n";
    out += "      \"start\": " + std::to_string(match.start) + ",\n";
    out += "      \"length\": " + std::to_string(match.length) + ",\n";
    out += "      \"match\": ";
    // start and length count UTF-16 code units of `shown`, the very text FindInText searched. The
    // substring is therefore the matched text, converted to UTF-8 for the document.
    AppendJsonString(out, Utf8FromUtf16(shown.substr(static_cast<std::size_t>(match.start),
                                                     static_cast<std::size_t>(match.length))));
    out += ",\n      \"before\": ";
    AppendJsonString(out, Utf8FromUtf16(context.before));
    out += ",\n      \"after\": ";
    AppendJsonString(out, Utf8FromUtf16(context.after));
    out += "\n    }";
}

// Reports the reason on stderr followed by the whole usage, and returns the status 2 that the help
// text gives for a wrong call.
int WrongCall(const std::string& why)
{
    std::cerr << "qor find: " << why << "\n";
    PrintFindUsage(std::cerr);
    return UsageExit;
}

} // namespace

int RunFind(const Args& args)
{
    bool json = false;
    // The extra taker claims only "--json". Returning false for anything else lets ParseSearchCall
    // report it as an unknown option. It never sets the error, since --json takes no value.
    const SearchCall call = ParseSearchCall(args, [&](const Args& all, std::size_t& i, std::string&) {
        if (all[i] != "--json")
            return false;
        json = true;
        return true;
    });
    if (call.help) {
        PrintFindUsage(std::cout);
        return 0;
    }
    if (!call.error.empty())
        return WrongCall(call.error);
    // The two operands are the story file and the pattern. SearchOrReport reads the pattern at
    // index 1, so the count must be checked first.
    if (call.operands.size() != 2)
        return WrongCall("needs a story file and a pattern");
    // The pattern is compiled before the story is loaded, so a bad pattern is reported without
    // reading the file.
    const std::optional<TextSearch> search = SearchOrReport("find", call);
    if (!search)
        return UsageExit;
    const std::optional<Story> story = LoadStoryOrReport("find", call.operands[0]);
    if (!story)
        return UsageExit;

    int count = 0;
    // The JSON goes out in pieces as the matches come: a line of many
    // thousand matches is never held as one document.
    std::string out;
    if (json)
        out = "{\n  \"matches\": [";
    try {
        for (const FieldId& field : SearchedFields()) {
            // A field with no stored bytes is skipped before its shown text is built, as nothing
            // in it can match.
            if (FieldBytes(*story, field).empty())
                continue;
            const std::u16string shown = ShownText(*story, field);
            for (const TextMatch& match : FindInText(shown, field, *search)) {
                // count drives both the exit status and the comma placement: count == 1 marks the
                // first JSON element.
                ++count;
                const MatchContext context = ContextOf(shown, match);
                if (!json) {
                    std::cout << MatchPlace(match) << ": " << VisibleControls(ContextLine(context, context.match))
                              << "\n";
                    continue;
                }
                AppendMatchJson(out, match, shown, context, count == 1);
                // 1 << 16 is 65536 bytes. Once the buffer reaches that size it is written out and
                // emptied. The remainder and the closing lines follow after the loop.
                if (out.size() >= 1 << 16) {
                    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
                    out.clear();
                }
            }
        }
    } catch (const SearchLimitError& e) {
        std::cerr << "qor find: " << e.what() << "\n";
        return UsageExit;  // what was written is no JSON document: the exit status says so
    }
    if (json) {
        // With no match the array is closed right after its "[", giving "[]". Otherwise the "]"
        // goes on its own line after the last element.
        out += count == 0 ? "],\n" : "\n  ],\n";
        out += "  \"count\": " + std::to_string(count) + "\n}\n";
        std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    }
    return count > 0 ? 0 : NothingFoundExit;
}

} // namespace qor::cli
