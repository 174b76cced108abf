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
    const struct {
        std::exception_ptr error;
        std::string text;
    } cases[] = {
        {std::make_exception_ptr(FileError::CannotCreate("/x/a.htm", EACCES)), "ファイル /x/a.htm を作成できません"},
        {std::make_exception_ptr(FileError::WriteFailed("/dev/full", ENOSPC)), "ストリームへの書き込みエラー"},
        {std::make_exception_ptr(FileError("保存できません", "not saved")), "保存できません"},
        {std::make_exception_ptr(std::runtime_error("Graphviz cannot lay out the map")),
         "Graphviz cannot lay out the map"},
    };
    for (const auto& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            EXPECT_EQ(ErrorText(e), c.text);
        }
    }
}

TEST(WindowCaption, NamesTheProgramAndTheFile)
{
    EXPECT_EQ(WindowCaption("/home/a/館.qor"), "QOR Maker - /home/a/館.qor[編集中]");
}

} // namespace
} // namespace qor
