// The message binding of a large message: edits patch the bytes of the
// segments they touch, and the bytes are always those of the whole text.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "editor/field_binding.h"
#include "encoding/sjis_text.h"
#include "story/stored_form.h"

namespace qor {
namespace {

// Kana, ASCII, a colon, a line break ("::" stored) and a tag, over and over.
QString LargeText()
{
    return QStringLiteral("森の奥に、古い館が建っている。<IMG SRC=door.jpg> a:b \nThe door opens ").repeated(1500);
}

std::string Stored(const QString& text)
{
    return ToStoredForm(EncodeSjis(text));
}

// Applies `patch` to `bytes` as a document would.
void Apply(std::string& bytes, const FieldBinding::Patch& patch)
{
    ASSERT_LE(patch.offset + patch.removed, bytes.size());
    bytes.replace(patch.offset, patch.removed, patch.inserted);
}

struct Edit {
    const char* what;
    double at;  // place in the text, 0..1
    qsizetype removed;
    QString inserted;
};

TEST(FieldBindingTest, EditsOfALargeMessagePatchItsBytesToThoseOfTheWholeText)
{
    const Edit edits[] = {
        {"a letter at the start", 0.0, 0, QStringLiteral("x")},
        {"a letter at the end", 1.0, 0, QStringLiteral("y")},
        {"a colon beside colons", 0.3, 0, QStringLiteral(":")},
        {"a line break", 0.5, 0, QStringLiteral("\n")},
        {"a character without Shift_JIS", 0.5, 0, QString::fromUtf8("\xF0\x9F\x98\x80")},  // &#128512;
        {"a deletion across many segments", 0.2, 30000, QString()},
        {"a pasted page", 0.7, 5, QStringLiteral("貼り付けた文章 text:").repeated(3000)},
        {"everything but a letter", 0.0, -1, QStringLiteral("z")},
    };
    const std::string original = Stored(LargeText());
    FieldBinding binding = FieldBinding::Message();
    QString text = binding.textFor(original);
    ASSERT_EQ(text, LargeText());
    std::string document = original;
    std::mt19937 random(7);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const qsizetype removed = edit.removed < 0 ? text.size() - 1 : edit.removed;
        auto start = static_cast<qsizetype>(edit.at * static_cast<double>(text.size() - removed));
        if (start > 0 && start < text.size() && text[start].isLowSurrogate())
            --start;
        const QString before = text;
        text.replace(start, removed, edit.inserted);
        // Half the edits come as a change, half as the whole new text.
        const std::optional<FieldBinding::Patch> patch =
                random() % 2 ? binding.patchFor(FieldBinding::TextChange{start, removed, edit.inserted, text.size()})
                             : binding.patchFor(text);
        ASSERT_TRUE(patch.has_value());
        Apply(document, *patch);
        EXPECT_EQ(document, Stored(text));
        EXPECT_EQ(binding.bytesFor(text), document);
        EXPECT_LT(patch->inserted.size(), 200000u) << "only the segments around the edit";
    }
    EXPECT_FALSE(binding.patchFor(text).has_value()) << "the same text is no change";
}

TEST(FieldBindingTest, AnEditKeepsTheBytesOfTheRestOfALargeMessage)
{
    // NEC-selected IBM twin characters come back from Unicode as another code.
    const std::string twin = "\xED\x40";
    const std::string stored = twin + Stored(LargeText()) + twin;
    FieldBinding binding = FieldBinding::Message();
    QString text = binding.textFor(stored);
    const qsizetype middle = text.size() / 2;
    text.insert(middle, QStringLiteral("new"));

    std::string document = stored;
    Apply(document, *binding.patchFor(text));
    EXPECT_EQ(document.substr(0, 2), twin);
    EXPECT_EQ(document.substr(document.size() - 2), twin);
    EXPECT_EQ(DecodeSjis(FromStoredForm(document)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);

    // A control character is the converter's: encoded with the whole text, as before.
    text.insert(middle, QChar(0x1A));
    Apply(document, *binding.patchFor(text));
    EXPECT_EQ(document, Stored(text));
}

// Where a segment ends, a colon on either side of it and a line break beside
// that colon: every edit there gives the bytes of the whole text, so typing
// "He said:", Enter and "hello" stores one reading in a long message too.
TEST(FieldBindingTest, EditsBesideColonsWhereSegmentsMeetGiveTheBytesOfTheWholeText)
{
    const QString units[] = {QStringLiteral("ab:\nc::d\n:e "), QStringLiteral("xy:z\n"), QString::fromUtf8("é:\n::\n")};
    const QString edits[] = {QStringLiteral(":"), QStringLiteral("\n"), QStringLiteral("x"), QString::fromUtf8("é"), QString()};
    for (const QString& unit : units) {
        SCOPED_TRACE(unit.toStdString());
        const QString whole = unit.repeated(static_cast<qsizetype>(FieldBinding::SegmentedSize / unit.size() + 1));
        // The text near the end of the first segment, whose bytes end after 4 KiB.
        qsizetype near = 0;
        while (Stored(whole.left(near)).size() < 4096)
            ++near;
        const std::string stored = Stored(whole);
        for (qsizetype at = near - 4; at < near + 2 * unit.size() + 4; ++at) {
            for (const QString& inserted : edits) {
                FieldBinding binding = FieldBinding::Message();
                binding.textFor(stored);
                std::string document = stored;
                const qsizetype removed = inserted.isEmpty() ? 1 : 0;
                QString text = whole;
                text.replace(at, removed, inserted);
                Apply(document, *binding.patchFor(FieldBinding::TextChange{at, removed, inserted, text.size()}));
                ASSERT_TRUE(document == Stored(text)) << "at " << at << ": " << inserted.toStdString();
            }
        }
    }
}

TEST(FieldBindingTest, AChangeThatDoesNotFitTheShownTextIsRecognised)
{
    FieldBinding binding = FieldBinding::Line();
    binding.textFor("abc");
    EXPECT_TRUE(binding.fits({1, 1, QStringLiteral("xy"), 4}));
    EXPECT_FALSE(binding.fits({1, 1, QStringLiteral("xy"), 3})) << "wrong length";
    EXPECT_FALSE(binding.fits({2, 2, QString(), 1})) << "beyond the end";
}

} // namespace
} // namespace qor
