/*
 * Builds the English what() text of each Create or Write FileError from its step, path and errno;
 * the two factory functions reach the private constructor, so each such error carries the same
 * fields.
 */
#include "platform/file_error.h"

#include <cstring>

namespace qor {

namespace {

std::string English(FileError::Step step, const std::string& path, int errorNumber)
{
    std::string text = step == FileError::Step::Create ? "cannot create " : "cannot write ";
    // An empty path, as WriteFailed's default, reads as "cannot write the file".
    text += path.empty() ? "the file" : path;
    // With errno 0 no reason is added.
    if (errorNumber != 0)
        text += std::string(": ") + std::strerror(errorNumber);
    return text;
}

} // namespace

// A Step::Other failure keeps the user's text apart from what(), with an empty path and
// errorNumber 0.
FileError::FileError(const std::string& text, const std::string& english)
    : std::runtime_error(english), step_(Step::Other), text_(text)
{
}

FileError::FileError(Step step, const std::string& path, int errorNumber)
    : std::runtime_error(English(step, path, errorNumber)), step_(step), path_(path), errorNumber_(errorNumber)
{
}

FileError FileError::CannotCreate(const std::string& path, int errorNumber)
{
    return FileError(Step::Create, path, errorNumber);
}

FileError FileError::WriteFailed(const std::string& path, int errorNumber)
{
    return FileError(Step::Write, path, errorNumber);
}

} // namespace qor
