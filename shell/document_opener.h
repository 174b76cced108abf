#pragma once
// Opens a written page in the user's browser; the window gets the desktop's
// opener, tests a recorder.
#include <string>

namespace qor {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual void Open(const std::string& path) = 0;
};

} // namespace qor
