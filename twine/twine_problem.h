#pragma once
// Why a Twine file was refused, or what its import or a Twee export had to
// change: a kind and the values it names, so that each program says it in
// its own words (the window in its language, qor in English).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_reading.h"

namespace qor::twine {

struct Problem {
    enum class Kind {
        // A file refused.
        CannotRead,         // path, readFailure
        NotUtf8,            // line
        NestedTooDeep,      // line, limit
        TooManyAttributes,  // line, limit: an element with more attributes than the parser takes in time
        TooLarge,           // count: the file's bytes, limit
        OutOfMemory,
        HeaderWithoutName,  // line
        NoPassage,
        NoTwineStory,
        NoStoryNamed,       // name, names
        SeveralStories,     // names: a choice answers it
        TooManyPassages,    // count, limit
        TooManyLinks,       // passage, count, limit
        TooManyPages,       // count, limit
        // An import's warnings.
        MissingPassage,     // passage, name: the target not there, page: the empty page it leads to
        ActiveContent,      // passage, names: "<script>", "onclick=": what runs or restyles the page
        // A Twee export's warning: a text written as its nearest Unicode reading.
        NotShiftJis,        // place; page and link where the place has them
    };
    enum class Place { Title, Message, LinkText };

    Kind kind = Kind::NoPassage;
    std::string path{};  // the file; empty when the text came from no file
    int line = 0;
    std::string passage{};
    std::string name{};
    std::vector<std::string> names{};
    std::size_t count = 0;
    std::size_t limit = 0;
    int page = 0;
    int link = 0;
    Place place = Place::Title;
    ReadFailure readFailure{};

    // In English, beginning with the path when there is one:
    // "a.twee: line 2: a passage header without a name".
    std::string Describe() const;
};

} // namespace qor::twine
