#pragma once
// Opens a written page with the desktop's default program (the browser).
#include "shell/document_opener.h"

namespace qor {

class DesktopOpener : public DocumentOpener {
public:
    void Open(const std::string& path) override;
};

} // namespace qor
