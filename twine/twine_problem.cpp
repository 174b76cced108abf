/*
 * Turns a Problem into one English sentence. Describe puts the path and ": " in front when the
 * path is set. Sentence picks the wording by kind and reads only the fields that kind uses. The
 * helpers quote names, build "line N: " prefixes, and name the part of a page that a Shift_JIS
 * warning is about.
 */
#include "twine/twine_problem.h"

namespace qor::twine {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string QuotedList(const std::vector<std::string>& names)
{
    std::string list;
    // The separator goes before every name except the first, so {"a","b"} gives "\"a\", \"b\"" and
    // an empty list gives an empty string.
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + Quoted(name);
    return list;
}

std::string LinePrefix(int line)
{
    return "line " + std::to_string(line) + ": ";
}

std::string PlaceText(const Problem& problem)
{
    switch (problem.place) {
    // Title only breaks out of the switch, so it shares the fallback below with any Place value
    // outside the enum.
    case Problem::Place::Title:
        break;
    case Problem::Place::Message:
        return "page " + std::to_string(problem.page) + "'s message";
    case Problem::Place::LinkText:
        // Page and link numbers are printed as stored, with nothing added to them.
        return "page " + std::to_string(problem.page) + "'s link " + std::to_string(problem.link);
    }
    return "the title";
}

std::string Sentence(const Problem& problem)
{
    using Kind = Problem::Kind;
    switch (problem.kind) {
    case Kind::CannotRead:
        return "cannot be read: " + problem.readFailure.Describe();
    case Kind::NotUtf8:
        return LinePrefix(problem.line) + "not UTF-8 text";
    case Kind::NestedTooDeep:
        return LinePrefix(problem.line) + "elements nested more than " + std::to_string(problem.limit) + " deep";
    case Kind::TooManyAttributes:
        return LinePrefix(problem.line) + "an element with more than " + std::to_string(problem.limit)
               + " attributes";
    // Shifting right by 20 gives whole MiB rounded down, so 3,500,000 bytes reads "3 MiB (3500000
    // bytes)". The limit is rounded the same way.
    case Kind::TooLarge:
        return std::to_string(problem.count >> 20) + " MiB (" + std::to_string(problem.count)
               + " bytes), larger than the " + std::to_string(problem.limit >> 20)
               + " MiB a Twine 2 HTML file may have";
    case Kind::OutOfMemory:
        return "out of memory";
    case Kind::HeaderWithoutName:
        return LinePrefix(problem.line) + "a passage header without a name";
    case Kind::NoPassage:
        return "no passage in it (a line starting with \"::\" begins one)";
    case Kind::NoTwineStory:
        return "no Twine 2 story in it (no <tw-storydata> element)";
    case Kind::NoStoryNamed:
        return "no story named " + Quoted(problem.name) + " in it; it holds " + QuotedList(problem.names);
    case Kind::SeveralStories:
        return "the archive holds several stories: " + QuotedList(problem.names);
    case Kind::TooManyPassages:
        return std::to_string(problem.count) + " passages would be pages, a story holds at most "
               + std::to_string(problem.limit);
    case Kind::TooManyLinks:
        return "passage " + Quoted(problem.passage) + " has " + std::to_string(problem.count)
               + " links, a page holds at most " + std::to_string(problem.limit);
    case Kind::TooManyPages:
        return "its passages and the passages its links name but it lacks would take " + std::to_string(problem.count)
               + " pages, a story holds at most " + std::to_string(problem.limit);
    case Kind::ActiveContent: {
        // Items are joined without quotes, unlike QuotedList, so a name such as "<script>" or
        // "onclick=" shows exactly as given.
        std::string list;
        for (const std::string& item : problem.names)
            list += (list.empty() ? "" : ", ") + item;
        return "passage " + Quoted(problem.passage) + " holds " + list
               + ": it runs in the classic pages; the one-file game blocks it";
    }
    case Kind::MissingPassage:
        return "passage " + Quoted(problem.passage) + " links to " + Quoted(problem.name)
               + ", which is not there: it leads to empty page " + std::to_string(problem.page);
    case Kind::NotShiftJis:
        return PlaceText(problem) + " holds bytes that are not Shift_JIS text; Twee gets their nearest Unicode reading";
    }
    // An empty sentence is returned for a Kind value outside the enum.
    return {};
}

} // namespace

std::string Problem::Describe() const
{
    return path.empty() ? Sentence(*this) : path + ": " + Sentence(*this);
}

} // namespace qor::twine
