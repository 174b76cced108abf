// The desktop's opener run as a program: its failures, also those that show
// only when it exits, reach the caller with the opener's own words.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/desktop_opener.h"

namespace qor {
namespace {

TEST(DesktopOpenerTest, reportsWhatTheOpenerSaysWhenItFails)
{
    QTemporaryDir dir;
    struct Case {
        const char* program;
        const char* script;  // the stand-in opener's body; empty: no such program
        const char* failure;  // what the report holds after the program's path; empty: no report
    };
    const Case cases[] = {
        {"opens", "exit 0", ""},
        {"no-handler", "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
         "xdg-open: no method available for opening 'page.htm'"},
        {"silent", "exit 4", "/silent exited with code 4"},
        {"killed", "kill -9 $$", "/killed was killed"},
        {"missing", "", "/missing: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const QString program = dir.filePath(QString::fromUtf8(c.program));
        if (*c.script) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        DesktopOpener opener(program.toStdString());
        std::optional<std::string> reported;
        opener.Open("page.htm", [&](const std::string& reason) { reported = reason; });
        if (*c.failure) {
            QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), 5000);
            EXPECT_NE(reported->find(c.failure), std::string::npos) << *reported;
        } else {
            QTest::qWait(300);
            EXPECT_FALSE(reported.has_value()) << *reported;
        }
    }
}

} // namespace
} // namespace qor
