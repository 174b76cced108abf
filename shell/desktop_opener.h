#pragma once
// Opens a written page with the desktop's default program (the browser).
#include "shell/document_opener.h"

namespace qor {

class DesktopOpener : public DocumentOpener {
public:
    // Throws std::runtime_error when the desktop cannot open the file.
    void Open(const std::string& path) override;
};

} // namespace qor
