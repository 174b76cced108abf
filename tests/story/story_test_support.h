#pragma once
// For the story tests: the empty story's lines, joining lines, and names of
// table cases that GoogleTest accepts.
#include <cctype>
#include <string>
#include <vector>

namespace qor::test {

inline const std::string EmptyHeaderLine = "\"\",300,300";
inline const std::string EmptyPageLine = "\"\",\"\",1,\"\",1,\"\",1,\"\",1,\"\",1,0,1";

// The 100 lines of the empty story, without line ends.
inline std::vector<std::string> EmptyStoryLines()
{
    std::vector<std::string> lines(100, EmptyPageLine);
    lines[0] = EmptyHeaderLine;
    return lines;
}

// Each line followed by `end`.
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string out;
    for (const std::string& line : lines)
        out += line + end;
    return out;
}

// A case name with every character other than a letter or digit made "_".
inline std::string CaseName(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace qor::test
