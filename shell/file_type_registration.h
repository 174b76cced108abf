#pragma once
// Registration of the story file type with the desktop, rewritten at every start.
#include <stdexcept>
#include <string>

namespace qor {

// Carries "'%s' の設定に失敗しました" with the value name of the failed step.
class RegistrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileTypeRegistrar {
public:
    virtual ~FileTypeRegistrar() = default;
    // extension with its leading dot, ".qor"; throws RegistrationError
    virtual void RegisterFileType(const std::string& extension) = 0;
};

} // namespace qor
