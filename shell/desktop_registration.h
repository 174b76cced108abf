#pragma once
// The story file type on the Linux desktop: shared-mime-info package, desktop
// entry, default application and icons in the user's XDG data folders.
#include <memory>
#include <string>

#include "shell/file_type_registration.h"

namespace qor {

// programPath: full path of the running program file (QCoreApplication::applicationFilePath()).
std::unique_ptr<FileTypeRegistrar> MakeDesktopRegistrar(const std::string& programPath);

} // namespace qor
