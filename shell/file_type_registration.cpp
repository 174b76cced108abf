#include "shell/file_type_registration.h"

#include <cstddef>

namespace qor {

std::string TypeKeyName(const std::string& programPath)
{
    const std::size_t slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    // Only the last extension goes, as Qor11.exe -> Qor11; a leading dot is part of the name.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + "File";
}

FileType DescribeFileType(const std::string& extension, const std::string& programPath)
{
    return FileType{extension, programPath, TypeKeyName(programPath)};
}

std::vector<RegistryEntry> FileTypeEntries(const FileType& type)
{
    return {
        {type.extension, "", type.typeKey},
        {type.typeKey, "", "関連づけファイル"},
        {type.typeKey + "\\DefaultIcon", "", type.programPath + ",1"},
        {type.typeKey, "NeverShowExt", ""},
        // Quoted so that a program path with blanks stays one word of the command.
        {type.typeKey + "\\shell\\open\\command", "", "\"" + type.programPath + "\" \"%1\""},
    };
}

RegistrationError::RegistrationError(const std::string& valueName)
    : std::runtime_error("cannot set '" + valueName + "'"), valueName_(valueName)
{
}

void WriteFileTypeEntries(const std::vector<RegistryEntry>& entries, FileTypeEntryWriter& writer)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!writer.WriteEntry(static_cast<int>(i) + 1, entries[i]))
            throw RegistrationError(entries[i].valueName);
    }
    writer.NotifyAssociationsChanged();
}

} // namespace qor
