#include "cli/search_output.h"

#include <iostream>

#include "story/story_file.h"

namespace qor::cli {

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

std::string FieldKey(FieldId field)
{
    switch (field.kind) {
    case FieldKind::Title:
        return "title";
    case FieldKind::Message:
        return "message";
    case FieldKind::LinkText:
        break;
    }
    return "link" + std::to_string(field.link);
}

std::string MatchPlace(const TextMatch& match)
{
    return std::to_string(match.field.page) + ":" + FieldKey(match.field) + ":" + std::to_string(match.line);
}

std::string ContextLine(const MatchContext& context, const QString& shownMatch)
{
    return (context.cutBefore ? "..." : "") + (context.before + shownMatch + context.after).toStdString()
           + (context.cutAfter ? "..." : "");
}

std::optional<Story> LoadStoryOrReport(const std::string& command, const std::string& path)
{
    StoryReadResult read = LoadStoryFile(path);
    if (!read.ok()) {
        std::cerr << "qor " << command << ": " << FormatReadError(path, read.error) << "\n";
        return std::nullopt;
    }
    return std::move(read.story);
}

} // namespace qor::cli
