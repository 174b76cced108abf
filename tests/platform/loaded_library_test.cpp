/*
 * Checks that LoadedLibrary resolves a function pointer by name from a shared library, and that a
 * missing library or a missing function is thrown as a std::runtime_error whose text starts with a
 * fixed prefix naming what was missing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/loaded_library.h"

namespace {

using qor::LoadedLibrary;

// The reason a library or a function is missing reaches the author's error box.
std::string FailureOf(const std::string& soname, const char* function)
{
    // Returns what() of the thrown error, or an empty string when both steps succeed, which then
    // fails the prefix checks.
    try {
        double (*found)(double) = nullptr;
        LoadedLibrary(soname).resolve(found, function);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(LoadedLibraryTest, resolvesAFunctionAndNamesWhatIsMissing)
{
    const LoadedLibrary maths("libm.so.6");
    double (*cosine)(double) = nullptr;
    maths.resolve(cosine, "cos");
    EXPECT_EQ(cosine(0.0), 1.0);

    const std::string noLibrary = FailureOf("libqor-none.so.1", "cos");
    // rfind(prefix, 0) can only match at position 0, so this asserts the message starts with the
    // prefix; the reason after it may vary.
    EXPECT_EQ(noLibrary.rfind("cannot load libqor-none.so.1: ", 0), 0u) << noLibrary;
    const std::string noFunction = FailureOf("libm.so.6", "qor_no_such_function");
    EXPECT_EQ(noFunction.rfind("libm.so.6 has no qor_no_such_function: ", 0), 0u) << noFunction;
}

} // namespace
