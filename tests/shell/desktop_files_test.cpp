/*
 * Checks the text helpers behind desktop registration without touching any files. The helpers
 * cover the names derived from a program's path, the quoting of a path for an Exec line, the merge
 * of a default application into mimeapps.list text, and the MIME package XML. Each test walks a
 * table of cases and compares the helper's result with the exact expected text. The merge test
 * also feeds each result back in, to show that a second run leaves it unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/desktop_files.h"

namespace {

// The type key from TypeKeyName feeds the other derived names, so each row traces the whole chain.
// For "/opt/Qor11.exe" the key is "Qor11File" and the MIME type is that key lowercased behind
// "application/x-". The icon name is the type with '/' turned into '-', and the entry id adds
// ".desktop". A run of blanks becomes one '-', so "qor  maker" with two blanks still gives
// "qor-maker". The program icon is the file name lowercased, without its extension.
TEST(DesktopNamesTest, followTheTypeKeyWithOnlyCharactersTheirFormatsTake)
{
    const struct {
        const char* programPath;
        const char* mimeType;
        const char* mimeIcon;
        const char* desktopId;
        const char* programIcon;
    } cases[] = {
        {"/usr/bin/qor-maker", "application/x-qor-makerfile", "application-x-qor-makerfile",
         "qor-makerFile.desktop", "qor-maker"},
        {"/opt/Qor11.exe", "application/x-qor11file", "application-x-qor11file", "Qor11File.desktop",
         "qor11"},
        {"/home/u/My Tools/qor  maker", "application/x-qor-makerfile", "application-x-qor-makerfile",
         "qor-makerFile.desktop", "qor-maker"},
        // a Japanese file name: each run of bytes outside the ASCII set is one '-'
        {"/home/u/作品メーカー", "application/x--file", "application-x--file", "-File.desktop", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programPath);
        // One key per path, reused for the three names derived from it below.
        const std::string typeKey = qor::TypeKeyName(c.programPath);
        EXPECT_EQ(qor::MimeTypeName(typeKey), c.mimeType);
        // The icon name is derived from the MIME type, not from the key.
        EXPECT_EQ(qor::MimeIconName(qor::MimeTypeName(typeKey)), c.mimeIcon);
        EXPECT_EQ(qor::DesktopEntryId(typeKey), c.desktopId);
        EXPECT_EQ(qor::ProgramIconName(c.programPath), c.programIcon);
    }
}

// In an Exec line '%' starts a field code, so a literal one must be written "%%". The expected
// values are raw strings, so a real newline or tab in the path comes out as the two characters of
// its escape.
TEST(QuoteExecArgumentTest, quotesAndEscapesAsDesktopEntriesRequire)
{
    const struct {
        const char* argument;
        const char* written;
    } cases[] = {
        {"/usr/bin/qor-maker", R"("/usr/bin/qor-maker")"},
        {"/home/u/My Tools/qor maker", R"("/home/u/My Tools/qor maker")"},
        // inside quotes: \" \` \$ \\, then every backslash doubled by the string escapes
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b$c", R"("/a\\`b\\$c")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%/q", R"("/100%%/q")"},
        {"/a\nb\tc", R"("/a\nb\tc")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::QuoteExecArgument(c.argument), c.written) << c.argument;
}

// An empty file gets the section and our line. An existing section gets our line after its last
// entry, before the blank line that ends it. An old value of our type is replaced where it stood,
// and any further line for it is dropped, with or without blanks around '='. Other sections,
// comments and a type that merely starts with ours are kept. A missing section is appended after a
// blank line, with a newline first added to text that lacked one.
TEST(WithDefaultApplicationTest, setsOnlyOurTypesLineAndKeepsTheRest)
{
    const std::string ours = "application/x-qor-makerfile=qor-makerFile.desktop\n";
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"no file", "", "[Default Applications]\n" + ours},
        {"added at the end of the section",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx/y=z.desktop\n",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\n" + ours
             + "\n[Added Associations]\nx/y=z.desktop\n"},
        {"replaced in place",
         "[Default Applications]\na/b=c.desktop\napplication/x-qor-makerfile=old.desktop\nd/e=f.desktop\n",
         "[Default Applications]\na/b=c.desktop\n" + ours + "d/e=f.desktop\n"},
        {"a second line of ours dropped",
         "[Default Applications]\napplication/x-qor-makerfile = a.desktop\napplication/x-qor-makerfile=b.desktop\n",
         "[Default Applications]\n" + ours},
        {"other sections and comments untouched",
         "[Added Associations]\napplication/x-qor-makerfile=keep.desktop;\n[Default Applications]\n"
         "#application/x-qor-makerfile=comment.desktop\n",
         "[Added Associations]\napplication/x-qor-makerfile=keep.desktop;\n[Default Applications]\n"
         "#application/x-qor-makerfile=comment.desktop\n" + ours},
        {"section missing", "[Added Associations]\nx/y=z.desktop",
         "[Added Associations]\nx/y=z.desktop\n\n[Default Applications]\n" + ours},
        {"a similar type is another type", "[Default Applications]\napplication/x-qor-makerfile2=o.desktop\n",
         "[Default Applications]\napplication/x-qor-makerfile2=o.desktop\n" + ours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qor::WithDefaultApplication(c.before, "application/x-qor-makerfile", "qor-makerFile.desktop"),
                  c.after);
        // a second start changes nothing more
        EXPECT_EQ(qor::WithDefaultApplication(c.after, "application/x-qor-makerfile", "qor-makerFile.desktop"),
                  c.after);
    }
}

// An empty comment or icon name leaves its element out of the XML. Once set, the comment's '&',
// '<' and '>' are written as entities.
TEST(MimePackageXmlTest, holdsOnlyWhatTheStepsSoFarGave)
{
    qor::MimePackage package{"application/x-qor-makerfile", ".qor", "", ""};
    const std::string first = qor::MimePackageXml(package);
    EXPECT_NE(first.find("<mime-type type=\"application/x-qor-makerfile\">"), std::string::npos);
    EXPECT_NE(first.find("<glob pattern=\"*.qor\"/>"), std::string::npos);
    EXPECT_EQ(first.find("<comment>"), std::string::npos);
    EXPECT_EQ(first.find("<icon"), std::string::npos);

    package.comment = "関連づけファイル & <more>";
    package.iconName = "application-x-qor-makerfile";
    const std::string full = qor::MimePackageXml(package);
    EXPECT_NE(full.find("<comment>関連づけファイル &amp; &lt;more&gt;</comment>"), std::string::npos);
    EXPECT_NE(full.find("<icon name=\"application-x-qor-makerfile\"/>"), std::string::npos);
}

} // namespace
