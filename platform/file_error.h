#pragma once
// A file that could not be written, or that a rule of the layer above would
// not write: the step that failed, the path and the system's errno. what()
// says it in English (for qor and logs); the window says it in its own words
// from the same fields (editor/file_error_text.h).
#include <stdexcept>
#include <string>

namespace qor {

class FileError : public std::runtime_error {
public:
    enum class Step { Create, Write, Other };

    // A failure that is no system call's (a story too large to be read back,
    // the story file as an output): the layer's own text for the user and the
    // same in English.
    FileError(const std::string& text, const std::string& english);

    // errorNumber is the errno of the failure, 0 when none.
    static FileError CannotCreate(const std::string& path, int errorNumber = 0);
    static FileError WriteFailed(const std::string& path = std::string(), int errorNumber = 0);

    Step step() const { return step_; }
    const std::string& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    // The user's text of a Step::Other failure; empty for the others.
    const std::string& text() const { return text_; }
    // "cannot create out.json: Permission denied", "cannot write /dev/full: No space left on device"
    std::string Describe() const { return what(); }

private:
    FileError(Step step, const std::string& path, int errorNumber);

    Step step_;
    std::string path_;
    int errorNumber_ = 0;
    std::string text_;
};

} // namespace qor
