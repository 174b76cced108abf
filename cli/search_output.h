#pragma once
// What `qor find` and `qor replace` share: the search options on the command
// line and the grep-like line of a match, "12:message:3: ...context...".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/story_search.h"
#include "story/story.h"

namespace qor::cli {

// The arguments of `qor find` and `qor replace` taken apart: the operands,
// the search options, --help, and "--" after which all are operands.
struct SearchCall {
    std::vector<std::string> operands;
    SearchOptions options;
    bool help = false;
    std::string error;  // a wrong call, when not empty
};

// A command's own options: takes args[i] (and may step i over a value),
// setting `error` for a wrong use; false for an option it does not know.
using OptionTaker = std::function<bool(const std::vector<std::string>& args, std::size_t& i, std::string& error)>;

SearchCall ParseSearchCall(const std::vector<std::string>& args, const OptionTaker& takeOption);

// The search of the call's pattern (its second operand), or nullopt after
// "qor COMMAND: <why the pattern is bad>" on standard error.
std::optional<TextSearch> SearchOrReport(const std::string& command, const SearchCall& call);

// "12:message:3": page (0 for the title), field and line within the message.
std::string MatchPlace(const TextMatch& match);

// The match in its line, "..." where the line goes on, with `shownMatch` in
// place of the matched text (a replacement, for a dry run).
std::string ContextLine(const MatchContext& context, std::u16string_view shownMatch);

// The story, or nullopt after "qor COMMAND: <why it does not load>" on standard error.
std::optional<Story> LoadStoryOrReport(const std::string& command, const std::string& path);

} // namespace qor::cli
