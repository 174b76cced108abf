#pragma once
// Opens a document with the desktop's default program through xdg-open (the
// browser for a page, the file manager for a folder).
#include <string>

#include "shell/document_opener.h"

namespace qor {

class DesktopOpener : public DocumentOpener {
public:
    // The opener program; tests name a stand-in.
    explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    // Returns at once: xdg-open may wait for the program it starts. A failure
    // to start it, or its exit with an error (its message, else its exit
    // code), reaches `failed` from the event loop.
    void Open(const std::string& path, Failure failed) override;

private:
    std::string program_;
};

} // namespace qor
