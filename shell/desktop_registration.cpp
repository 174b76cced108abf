#include "shell/desktop_registration.h"

namespace qor {

namespace {

// Placeholder until the desktop registration is written: registers nothing.
class NoRegistrar : public FileTypeRegistrar {
public:
    void RegisterFileType(const std::string&) override {}
};

} // namespace

std::unique_ptr<FileTypeRegistrar> MakeDesktopRegistrar(const std::string&)
{
    return std::make_unique<NoRegistrar>();
}

} // namespace qor
