/*
 * Tests the registry-style description of a file type. TypeKeyName derives the key,
 * DescribeFileType and FileTypeEntries turn it into five entries in a fixed order, and
 * WriteFileTypeEntries hands them one by one to a FileTypeEntryWriter. A refused step ends the run
 * with a RegistrationError and skips the notification, which comes only after all five succeed.
 * ScriptedWriter records what it receives and refuses one chosen step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/file_type_registration.h"

namespace {

using qor::RegistryEntry;

// The folder is dropped, even one with a dot, and only the last extension goes: "qor.tar.gz" gives
// "qor.tar". A name that starts with a dot keeps it, blanks are kept, and a bare name without a
// folder works.
TEST(TypeKeyNameTest, isTheProgramFileNameWithoutFolderAndLastExtensionPlusFile)
{
    const struct {
        const char* programPath;
        const char* typeKey;
    } cases[] = {
        {"/usr/bin/qor-maker", "qor-makerFile"},
        {"/opt/q/Qor11.exe", "Qor11File"},
        {"/a.d/b/qor.tar.gz", "qor.tarFile"},
        {"/home/u/My Tools/qor maker", "qor makerFile"},
        {"/home/u/.hidden", ".hiddenFile"},
        {"qor-maker", "qor-makerFile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::TypeKeyName(c.programPath), c.typeKey) << c.programPath;
}

TEST(FileTypeEntriesTest, areTheFiveRegistryValuesInOrder)
{
    const auto type = qor::DescribeFileType(".qor", "/opt/My Tools/Qor11.exe");
    // Each entry is key, value name, data. The icon data adds ",1" to the unquoted path, and the
    // command quotes both the path and "%1".
    const std::vector<RegistryEntry> expected = {
        {".qor", "", "Qor11File"},
        {"Qor11File", "", "関連づけファイル"},
        {"Qor11File\\DefaultIcon", "", "/opt/My Tools/Qor11.exe,1"},
        {"Qor11File", "NeverShowExt", ""},
        {"Qor11File\\shell\\open\\command", "", "\"/opt/My Tools/Qor11.exe\" \"%1\""},
    };
    EXPECT_EQ(qor::FileTypeEntries(type), expected);
}

// Writes into a list and refuses one chosen step.
class ScriptedWriter : public qor::FileTypeEntryWriter {
public:
    // Steps are counted from 1, so 0 refuses none.
    explicit ScriptedWriter(int refusedStep) : refusedStep_(refusedStep) {}
    bool WriteEntry(int step, const RegistryEntry& entry) override
    {
        if (step == refusedStep_)
            return false;
        written.push_back(entry);
        return true;
    }
    void NotifyAssociationsChanged() override { notified = true; }

    std::vector<RegistryEntry> written;
    bool notified = false;

private:
    int refusedStep_;
};

TEST(WriteFileTypeEntriesTest, writesAllFiveThenNotifies)
{
    const auto entries = qor::FileTypeEntries(qor::DescribeFileType(".qor", "/p/qor-maker"));
    ScriptedWriter writer(0);
    qor::WriteFileTypeEntries(entries, writer);
    EXPECT_EQ(writer.written, entries);
    EXPECT_TRUE(writer.notified);
}

TEST(WriteFileTypeEntriesTest, refusedStepStopsWithItsValueNameAndNothingLaterOrNotified)
{
    const auto entries = qor::FileTypeEntries(qor::DescribeFileType(".qor", "/p/qor-maker"));
    // Indexed by step minus one; only step 4 has a value name, which the error must carry.
    const char* valueNames[] = {"", "", "", "NeverShowExt", ""};
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        ScriptedWriter writer(step);
        try {
            qor::WriteFileTypeEntries(entries, writer);
            ADD_FAILURE() << "no error";
        } catch (const qor::RegistrationError& e) {
            EXPECT_EQ(e.valueName(), valueNames[step - 1]);
        }
        // Exactly the steps before the refused one were written, in order.
        EXPECT_EQ(writer.written, std::vector<RegistryEntry>(entries.begin(), entries.begin() + step - 1));
        EXPECT_FALSE(writer.notified);
    }
}

} // namespace
