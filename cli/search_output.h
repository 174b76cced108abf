#pragma once
// What `qor find` and `qor replace` share: the search options on the command
// line and the grep-like line of a match, "12:message:3: ...context...".
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "search/story_search.h"
#include "story/story.h"

namespace qor::cli {

// Takes --regex, --ignore-case or --ignore-width into `options`; false for any other argument.
bool TakeSearchOption(std::string_view arg, SearchOptions& options);

// "title", "message", "link1".."link5".
std::string FieldKey(FieldId field);

// "12:message:3": page (0 for the title), field and line within the message.
std::string MatchPlace(const TextMatch& match);

// The match in its line, "..." where the line goes on, with `shownMatch` in
// place of the matched text (a replacement, for a dry run).
std::string ContextLine(const MatchContext& context, const QString& shownMatch);

// The story, or nullopt after "qor COMMAND: <why it does not load>" on standard error.
std::optional<Story> LoadStoryOrReport(const std::string& command, const std::string& path);

} // namespace qor::cli
