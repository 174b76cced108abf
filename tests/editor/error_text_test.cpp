// The window's words for a failure: Japanese from the error's step and path.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "editor/error_text.h"
#include "editor/story_document.h"
#include "platform/file_error.h"

namespace qor {
namespace {

TEST(ErrorText, SaysAFailedWriteInTheWindowsWordsAndAnyOtherErrorAsItIs)
{
    // Each case pairs an error with the window's language and the text expected; holding errors as
    // exception_ptr lets differently typed exceptions share one array.
    const struct {
        std::exception_ptr error;
        Language language;
        std::string text;
    } cases[] = {
        {std::make_exception_ptr(FileError::CannotCreate("/x/a.htm", EACCES)), Language::Japanese,
         "ファイル /x/a.htm を作成できません"},
        {std::make_exception_ptr(FileError::WriteFailed("/dev/full", ENOSPC)), Language::Japanese,
         "ストリームへの書き込みエラー"},
        {std::make_exception_ptr(FileError("保存できません", "not saved")), Language::Japanese, "保存できません"},
        {std::make_exception_ptr(FileError("保存できません", "not saved")), Language::English, "not saved"},
        {std::make_exception_ptr(std::runtime_error("Graphviz cannot lay out the map")), Language::Japanese,
         "Graphviz cannot lay out the map"},
    };
    for (const auto& c : cases) {
        try {
            // Rethrowing and catching as std::exception hands each error to ErrorText through the
            // base class only, so its choice of wording must come from the error's own type.
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            // The last case shows that an error other than FileError keeps its own text even when
            // the window is Japanese.
            EXPECT_EQ(ErrorText(e, c.language), c.text);
        }
    }
}

TEST(WindowCaption, NamesTheProgramAndTheFile)
{
    EXPECT_EQ(WindowCaption("/home/a/館.qor"), "QOR Maker - /home/a/館.qor[編集中]");
}

} // namespace
} // namespace qor
