#pragma once
// The story file type on the Linux desktop: shared-mime-info package, desktop
// entry, default application and icons in the user's XDG data folders. Files
// that already hold their bytes are not written again, and a program installed
// where the system maps the type to it registers nothing.
#include <memory>
#include <string>

#include "shell/file_type_registration.h"

namespace qor {

// Whether registering waits for the desktop's cache tools: the window lets them
// run on their own; tests wait so that they can ask the desktop afterwards.
enum class CacheRefresh { Wait, Background };

// The installed package's desktop entry and MIME package are named <id>.desktop and <id>.xml.
inline constexpr char InstalledDesktopId[] = QOR_DESKTOP_ID;

// programPath: full path of the running program file (QCoreApplication::applicationFilePath()).
std::unique_ptr<FileTypeRegistrar> MakeDesktopRegistrar(const std::string& programPath,
                                                        CacheRefresh refresh = CacheRefresh::Wait);

} // namespace qor
