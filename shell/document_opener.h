#pragma once
// Opens a written page in the user's browser (or a folder in the file
// manager); the window gets the desktop's opener, tests a recorder.
#include <functional>
#include <string>

namespace qor {

class DocumentOpener {
public:
    // Told why the document did not open, with the opener's own words: at
    // once when no opener can be started, or later when it exits with an error.
    using Failure = std::function<void(const std::string& reason)>;

    virtual ~DocumentOpener() = default;
    virtual void Open(const std::string& path, Failure failed) = 0;
};

} // namespace qor
