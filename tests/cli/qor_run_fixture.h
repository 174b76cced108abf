#pragma once
// Runs the built `qor` as a user runs it: in a temporary folder of its own,
// with its exit status and both output streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/file_reading.h"

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class QorRunFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qor-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Arguments need no quoting beyond single quotes (the tests choose them).
    // `program` is the built qor unless a test runs a copy of it; it runs in
    // `locale`, whatever the machine's is, with `environment_` ("NAME='value' ...") set too.
    RunResult RunQor(const std::vector<std::string>& args, const std::string& program = QOR_CLI_PATH,
                     const std::string& locale = "C.UTF-8") const
    {
        std::string command = "cd '" + dir_.string() + "' && LC_ALL='" + locale + "' " + environment_ + " '" + program
                              + "'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        command += " >stdout.txt 2>stderr.txt";
        RunResult result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        qor::ReadWholeFile(PathOf("stdout.txt"), result.out);
        qor::ReadWholeFile(PathOf("stderr.txt"), result.err);
        std::filesystem::remove(PathOf("stdout.txt"));
        std::filesystem::remove(PathOf("stderr.txt"));
        return result;
    }

    std::string Bytes(const std::string& name) const
    {
        std::string bytes;
        EXPECT_TRUE(qor::ReadWholeFile(PathOf(name), bytes)) << name;
        return bytes;
    }

    std::filesystem::path dir_;
    std::string environment_;
};
