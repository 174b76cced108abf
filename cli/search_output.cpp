/*
 * Serves both qor find and qor replace. ParseSearchCall splits the arguments into operands, the
 * shared search options and the command's own options, taken by a callback. SearchOrReport
 * compiles the pattern from the second operand, and LoadStoryOrReport reads the story. Both print
 * their failure on stderr and return an empty optional, leaving the exit status to the caller.
 * MatchPlace and ContextLine turn each match into the "page:field:line: context" form.
 */
#include "cli/search_output.h"

#include <iostream>

#include "cli/terminal_text.h"
#include "encoding/utf16.h"

#include "story/story_file.h"

namespace qor::cli {

namespace {

bool TakeSearchOption(std::string_view arg, SearchOptions& options)
{
    if (arg == "--regex")
        options.regex = true;
    else if (arg == "--ignore-case")
        options.ignoreCase = true;
    else if (arg == "--ignore-width")
        options.ignoreWidth = true;
    else
        return false;
    return true;
}

} // namespace

SearchCall ParseSearchCall(const std::vector<std::string>& args, const OptionTaker& takeOption)
{
    SearchCall call;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < args.size() && call.error.empty(); ++i) {
        const std::string& arg = args[i];
        // Anything not starting with '-', a lone "-", and every argument after "--" are operands.
        if (operandsOnly || arg.size() < 2 || arg[0] != '-')
            call.operands.push_back(arg);
        else if (arg == "--help" || arg == "-h")
            call.help = true;
        else if (arg == "--")
            operandsOnly = true;
        else if (!TakeSearchOption(arg, call.options) && !takeOption(args, i, call.error))
            call.error = "unknown option '" + arg + "'";
    }
    return call;
}

std::optional<TextSearch> SearchOrReport(const std::string& command, const SearchCall& call)
{
    // at(1) is the pattern, so callers must check the operand count before calling.
    TextSearch search(Utf16FromUtf8(call.operands.at(1)), call.options);
    if (!search.isValid()) {
        std::cerr << "qor " << command << ": " << search.errorText() << "\n";
        return std::nullopt;
    }
    return search;
}

std::string MatchPlace(const TextMatch& match)
{
    return std::to_string(match.field.page) + ":" + FieldKey(match.field) + ":" + std::to_string(match.line);
}

std::string ContextLine(const MatchContext& context, std::u16string_view shownMatch)
{
    std::u16string line = context.before;
    line += shownMatch;
    line += context.after;
    // cutBefore and cutAfter add "..." on each side where the context was shortened.
    return (context.cutBefore ? "..." : "") + Utf8FromUtf16(line) + (context.cutAfter ? "..." : "");
}

std::optional<Story> LoadStoryOrReport(const std::string& command, const std::string& path)
{
    StoryReadResult read = LoadStoryFile(path);
    if (!read.ok()) {
        std::cerr << "qor " << command << ": " << VisibleControls(FormatReadError(path, read.error)) << "\n";
        return std::nullopt;
    }
    return std::move(read.story);
}

} // namespace qor::cli
