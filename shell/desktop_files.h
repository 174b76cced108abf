#pragma once
// Names and texts of the freedesktop files that register the story file type:
// the shared-mime-info package, the desktop entry, the default-application line
// of mimeapps.list and the registration's own record. Texts are UTF-8.
#include <string>
#include <vector>

#include "shell/file_type_registration.h"

namespace qor {

// "application/x-" + the type key in lower case, e.g. application/x-qor-makerfile.
// Bytes that a media type name cannot hold become '-'.
std::string MimeTypeName(const std::string& typeKey);
// The theme icon of a media type: its name with '/' as '-'.
std::string MimeIconName(const std::string& mimeType);
// The desktop entry's file name, e.g. qor-makerFile.desktop.
std::string DesktopEntryId(const std::string& typeKey);
// The program's own theme icon: the program file name without extension, in lower case.
std::string ProgramIconName(const std::string& programPath);

struct MimePackage {
    std::string mimeType;
    std::string extension; // ".qor"; the glob is "*" + extension
    std::string comment;   // left out while empty
    std::string iconName;  // left out while empty
};
std::string MimePackageXml(const MimePackage& package);

// One argument of a desktop entry's Exec key, double-quoted so that blanks and
// the characters the key reserves stay part of it.
std::string QuoteExecArgument(const std::string& argument);

// A desktop entry that opens a story file (%f) with the program; hidden from menus.
std::string DesktopEntryText(const std::string& programPath, const std::string& iconName,
                             const std::string& mimeType);

// mimeapps.list text with `mimeType=desktopId` in [Default Applications]: the
// type's line is replaced (a second one dropped) or added; every other line stays.
std::string WithDefaultApplication(const std::string& mimeappsList, const std::string& mimeType,
                                   const std::string& desktopId);

// The registration's own record: the entries written so far, one section per step.
std::string RegistrationRecordText(const std::vector<RegistryEntry>& written);

} // namespace qor
