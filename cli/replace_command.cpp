// qor replace STORY.qor PATTERN REPLACEMENT: replaces every match and writes
// the story back whole (or to -o OUT), or with --dry-run shows what would change.
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/search_output.h"
#include "cli/terminal_text.h"
#include "encoding/utf16.h"
#include "platform/file_error.h"
#include "search/story_replace.h"
#include "story/story_file.h"

namespace qor::cli {

namespace {

void PrintReplaceUsage(std::ostream& out)
{
    out << "usage: qor replace STORY.qor PATTERN REPLACEMENT [--regex] [--ignore-case]\n"
           "                  [--ignore-width] [--dry-run] [-o OUT.qor]\n"
           "\n"
           "Replaces every match of PATTERN in the title, the messages and the link texts\n"
           "(matched as 'qor find' matches) and writes the story back in one piece, or to\n"
           "OUT.qor with -o. Prints the number of replacements per page.\n"
           "\n"
           "A character that Shift_JIS cannot hold is written as &#N;, a line break in a\n"
           "message as \"::\"; a replacement that would put a line break into the title or\n"
           "a link text is refused and nothing is written. Only the bytes of the matches\n"
           "change. With --regex, REPLACEMENT may use \\1..\\9 or $1..$9 for the groups,\n"
           "\\0, $0 or $& for the whole match, \\n for a line break, \\\\ and $$ for \\ and $.\n"
           "\n"
           "  --regex, --ignore-case, --ignore-width   as in 'qor find'\n"
           "  --dry-run   print each replacement (context before -> after), write nothing\n"
           "  -o OUT.qor  write the result to OUT.qor and leave STORY.qor as it is\n"
           "\n"
           "Exit status: 0 done (also when nothing matched), 1 the story does not load,\n"
           "cannot be written (also when it would grow larger than a story file may be)\n"
           "or a replacement was refused, 2 wrong call, or a bad pattern or one that\n"
           "takes more steps than the matching engine allows.\n";
}

int WrongCall(const std::string& why)
{
    std::cerr << "qor replace: " << why << "\n";
    PrintReplaceUsage(std::cerr);
    return UsageExit;
}

// Counted(1) gives "1 replacement"; Counted(0) and Counted(2) use the plural.
std::string Counted(int n)
{
    return std::to_string(n) + (n == 1 ? " replacement" : " replacements");
}

// Any field other than the title is described by its page and link number.
std::string RefusalText(FieldId field)
{
    if (field.kind == FieldKind::Title)
        return "title: the replacement would put a line break into the title; nothing was replaced";
    return "page " + std::to_string(field.page) + ", link " + std::to_string(field.link)
           + ": the replacement would put a line break into a link text; nothing was replaced";
}

void PrintDryRun(const Story& story, const std::vector<Replacement>& replaced)
{
    // The shown text is rebuilt only when the field changes between consecutive replacements.
    // Replacements in the same field reuse it.
    const FieldId* shownField = nullptr;
    std::u16string shown;
    for (const Replacement& r : replaced) {
        if (!shownField || !(*shownField == r.match.field)) {
            shownField = &r.match.field;
            shown = ShownText(story, r.match.field);
        }
        const MatchContext context = ContextOf(shown, r.match);
        std::u16string replacement = r.text;
        // A line break in the replacement would split the single output line, so it is printed as
        // U+21B5 instead.
        std::replace(replacement.begin(), replacement.end(), u'\n', u'\u21B5');
        std::cout << MatchPlace(r.match) << ": " << VisibleControls(ContextLine(context, context.match)) << " -> "
                  << VisibleControls(ContextLine(context, replacement)) << "\n";
    }
}

void PrintCounts(const std::vector<Replacement>& replaced)
{
    std::map<int, int> perPage;  // page 0 is the title
    for (const Replacement& r : replaced)
        ++perPage[r.match.field.page];
    // std::map keeps the pages in ascending order, so the title (page 0) is listed first.
    for (const auto& [page, count] : perPage)
        std::cout << (page == 0 ? std::string("title") : "page " + std::to_string(page)) << ": " << Counted(count)
                  << "\n";
}

} // namespace

int RunReplace(const Args& args)
{
    bool dryRun = false;
    std::optional<std::string> outPath;
    // "-o" consumes the next argument as OUT, advancing i past it so it is not taken as an
    // operand. A trailing "-o" sets the error instead. Both handled options return true; anything
    // else returns false.
    const SearchCall call = ParseSearchCall(args, [&](const Args& all, std::size_t& i, std::string& error) {
        if (all[i] == "--dry-run")
            dryRun = true;
        else if (all[i] != "-o")
            return false;
        else if (i + 1 == all.size())
            error = "-o needs an output file";
        else
            outPath = all[++i];
        return true;
    });
    if (call.help) {
        PrintReplaceUsage(std::cout);
        return 0;
    }
    if (!call.error.empty())
        return WrongCall(call.error);
    // The three operands are the story, the pattern and the replacement. SearchOrReport reads the
    // pattern at index 1.
    if (call.operands.size() != 3)
        return WrongCall("needs a story file, a pattern and a replacement");
    const std::optional<TextSearch> search = SearchOrReport("replace", call);
    if (!search)
        return UsageExit;
    const std::string& storyPath = call.operands[0];
    const std::optional<Story> story = LoadStoryOrReport("replace", storyPath);
    if (!story)
        return 1;

    std::optional<ReplaceResult> replaced;
    try {
        // The replacement is passed as UTF-16, the same form as the shown texts the pattern is
        // matched against.
        replaced = ReplaceAll(*story, *search, Utf16FromUtf8(call.operands[2]));
    } catch (const SearchLimitError& e) {
        // An engine limit returns UsageExit, which the help text groups with bad patterns. Nothing
        // was written, since ReplaceAll did not return.
        std::cerr << "qor replace: " << e.what() << "; nothing was replaced\n";
        return UsageExit;
    }
    const ReplaceResult& result = *replaced;
    // A refusal names one field. The command stops here, so nothing is written, not even with
    // --dry-run.
    if (!result.ok()) {
        std::cerr << "qor replace: " << RefusalText(*result.refusedField) << "\n";
        return 1;
    }
    if (dryRun)
        PrintDryRun(*story, result.replaced);
    PrintCounts(result.replaced);
    std::cout << Counted(result.count()) << (dryRun ? " (dry run: nothing written)" : "") << "\n";
    // Nothing is written for a dry run, or when nothing matched and the story would be written
    // back over itself. With -o, OUT is written even without a single replacement.
    if (dryRun || (result.count() == 0 && !outPath))
        return 0;
    // Without -o the story file itself is the target.
    const std::string target = outPath.value_or(storyPath);
    try {
        SaveStoryFile(target, result.story);
    } catch (const FileError& e) {
        // The file is replaced only once the new one is whole, so nothing changed.
        std::cerr << "qor replace: " << e.Describe() << "; nothing was changed\n";
        return 1;
    }
    return 0;
}

} // namespace qor::cli
