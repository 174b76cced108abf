#pragma once
// Registration of the story file type with the desktop, checked at every start.
//
// The registration is five entries, always the same five in the same order,
// named the way a Windows registry holds them (a key under the classes root, a
// value name, the data). FileTypeEntries computes them; each platform has a
// FileTypeEntryWriter that puts one entry at a time where its desktop looks for
// it; WriteFileTypeEntries runs the steps and turns a refused step into the
// RegistrationError the user sees.
#include <stdexcept>
#include <string>
#include <vector>

namespace qor {

// A step the desktop refused, named by its value name (empty for a key's
// default value). what() says it in English for logs; the window says it in
// its own words from the value name.
class RegistrationError : public std::runtime_error {
public:
    explicit RegistrationError(const std::string& valueName);
    const std::string& valueName() const { return valueName_; }

private:
    std::string valueName_;
};

class FileTypeRegistrar {
public:
    virtual ~FileTypeRegistrar() = default;
    // extension with its leading dot, ".qor"; throws RegistrationError
    virtual void RegisterFileType(const std::string& extension) = 0;
};

// What the five entries are made of.
struct FileType {
    std::string extension;   // ".qor"
    std::string programPath; // full path of the program file
    std::string typeKey;     // program file name without folder and extension + "File"
};

// One value under the classes root. An empty valueName is the key's default value.
struct RegistryEntry {
    std::string key;
    std::string valueName;
    std::string data;

    bool operator==(const RegistryEntry&) const = default;
};

// The five steps; the index + 1 is the step number.
enum FileTypeStep {
    ExtensionStep = 1,   // ".qor" -> type key
    DescriptionStep = 2, // type key -> "関連づけファイル"
    IconStep = 3,        // type key\DefaultIcon -> program path ",1"
    NeverShowExtStep = 4,
    OpenCommandStep = 5, // type key\shell\open\command -> "program" "%1"
};

// "Qor11" + "File" for /path/Qor11.exe; a name without a dot stays whole.
std::string TypeKeyName(const std::string& programPath);

FileType DescribeFileType(const std::string& extension, const std::string& programPath);

// The five entries, in the order they are written.
std::vector<RegistryEntry> FileTypeEntries(const FileType& type);

// Puts the entries where one platform's desktop reads them.
class FileTypeEntryWriter {
public:
    virtual ~FileTypeEntryWriter() = default;
    // step: 1 to 5; false when the entry could not be written.
    virtual bool WriteEntry(int step, const RegistryEntry& entry) = 0;
    // Tells the desktop that file associations changed; its result is not looked at.
    virtual void NotifyAssociationsChanged() = 0;
};

// Writes the entries in order. At the first refused step it throws
// RegistrationError with that step's value name: no later step is written and
// the desktop is not told.
void WriteFileTypeEntries(const std::vector<RegistryEntry>& entries, FileTypeEntryWriter& writer);

} // namespace qor
