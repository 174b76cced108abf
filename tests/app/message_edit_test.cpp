// The message box with a long paragraph held in pieces: the author sees and
// edits one paragraph, the story gets exactly the text typed.
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>

#include "app/message_edit.h"
#include "encoding/sjis_text.h"
#include "story/stored_form.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

// Each repeat adds 30 characters (15 Japanese, then "The door opens "), all in one paragraph with
// no line break. For example, Paragraph(600) is 18000 characters and Paragraph(280) is 8400.
QString Paragraph(int repeats)
{
    return QStringLiteral("森の奥に、古い館が建っている。The door opens ").repeated(repeats);
}

// Two long paragraphs around a short line.
QString LongMessage()
{
    // That is 18000 characters, then "\nshort line\n", then 12000 more. The soft-break helpers
    // below only look at the first paragraph's first break.
    return Paragraph(600) + QStringLiteral("\nshort line\n") + Paragraph(400);
}

// Each test starts with the long message loaded into a 300×200 box. `text` is the message the box
// is expected to hold. A test may assign a new value to it before loading it again, as the
// standard-key test does.
class MessageEditTest : public ::testing::Test {
protected:
    MessageEdit box;
    QString text = LongMessage();

    void SetUp() override
    {
        // The standard-key test gives its plain box this same size, so the two boxes wrap at the
        // same width.
        box.resize(300, 200);
        box.setMessageText(text);
    }

    // The first soft break: its offset in the text and the block after it.
    QTextBlock softBlock() const { return box.document()->firstBlock().next(); }
    // In the document, the second piece starts one position after the first piece's block
    // separator. A soft break is not a character of the message, so position() - 1 is the first
    // piece's length. That is also the message offset where the second piece's text begins. This
    // only holds while the first block ends in a soft break.
    qsizetype softOffset() const { return softBlock().position() - 1; }

    // The position is a document position, not a message offset. Callers get it from block
    // positions or from documentPosition().
    void placeCursor(int position)
    {
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(position);
        box.setTextCursor(cursor);
    }
};

TEST_F(MessageEditTest, ALongParagraphIsHeldInPiecesThatGiveBackItsText)
{
    // messageText() joins the pieces back into the message, while toPlainText() still shows a
    // separator at each soft break.
    EXPECT_EQ(box.messageText(), text);
    EXPECT_NE(box.toPlainText(), text) << "the pieces are blocks of their own";
    ASSERT_TRUE(MessageEdit::IsSoftBreakBefore(softBlock()));
    int pieces = 0;
    // length() - 1 drops the block separator, so each block must hold at most PieceLength
    // characters of text.
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next(), ++pieces)
        EXPECT_LE(block.length() - 1, MessageEdit::PieceLength);
    EXPECT_GT(pieces, 6);
    // Loading a message is not itself a step that undo can take back.
    EXPECT_FALSE(box.document()->isUndoAvailable());

    // A message of ordinary length is held as Qt holds it.
    box.setMessageText(QStringLiteral("a\nb"));
    EXPECT_EQ(box.document()->blockCount(), 2);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(MessageEditTest, KeysAtASoftBreakActOnTheCharactersAroundIt)
{
    // Each case starts on one side of the first soft break and presses its keys. The expected
    // message is the original with `removed` characters replaced by `inserted`, starting at
    // softOffset() + changedAt.
    struct Case {
        const char* what;
        bool atPieceStart;  // else at the end of the piece before
        QList<int> keys;
        qsizetype changedAt;  // from the soft break's offset
        qsizetype removed;
        QString inserted;
    };
    // For example, Backspace at the piece start removes the character just before the break
    // (offset at - 1). Right from the end of the piece before skips the second piece's first
    // character, so the "x" lands at at + 1.
    const Case cases[] = {
        {"Backspace", true, {Qt::Key_Backspace}, -1, 1, {}},
        {"Delete", false, {Qt::Key_Delete}, 0, 1, {}},
        {"Right, then a letter", false, {Qt::Key_Right, Qt::Key_X}, 1, 0, QStringLiteral("x")},
        {"Left, then a letter", true, {Qt::Key_Left, Qt::Key_X}, -1, 0, QStringLiteral("x")},
        {"Return", true, {Qt::Key_Return}, 0, 0, QStringLiteral("\n")},
        {"Return, then a letter", false, {Qt::Key_Return, Qt::Key_X}, 0, 0, QStringLiteral("\nx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.setMessageText(text);
        const qsizetype at = softOffset();
        // Both cursor positions stand for the same message offset, one on each side of the
        // separator.
        placeCursor(c.atPieceStart ? softBlock().position() : softBlock().position() - 1);
        for (const int key : c.keys)
            QTest::keyClick(&box, static_cast<Qt::Key>(key));
        QString expected = text;
        expected.replace(at + c.changedAt, c.removed, c.inserted);
        EXPECT_EQ(box.messageText(), expected);
    }

    // A real line break typed inside a piece: the pieces after it stay one paragraph.
    box.setMessageText(text);
    placeCursor(softBlock().position() + 5);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.messageText(), QString(text).insert(softOffset() + 5, u'\n'));
}

TEST_F(MessageEditTest, CopyPasteAndUndoSeeOneParagraph)
{
    const qsizetype at = softOffset();
    QTextCursor selection = box.textCursor();
    // The bool argument is only ever given here, at offsets three characters away from any break.
    selection.setPosition(box.documentPosition(at - 3, true));
    selection.setPosition(box.documentPosition(at + 3, false), QTextCursor::KeepAnchor);
    box.setTextCursor(selection);
    box.copy();
    // The copy spans the break but holds exactly six message characters, with no separator between
    // them.
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(at - 3, 6));

    const int blocks = box.document()->blockCount();
    // 15000 characters, a line break, then 60 more. The first pasted paragraph is long enough to
    // be split into pieces as well.
    const QString pasted = Paragraph(500) + QStringLiteral("\n") + Paragraph(2);
    QApplication::clipboard()->setText(pasted);
    box.moveCursor(QTextCursor::End);
    box.paste();
    EXPECT_EQ(box.messageText(), text + pasted);
    EXPECT_GT(box.document()->blockCount(), blocks + 3) << "the pasted paragraph is in pieces too";

    // Undo and redo take the whole paste back and forth as a single step.
    box.undo();
    EXPECT_EQ(box.messageText(), text);
    box.redo();
    EXPECT_EQ(box.messageText(), text + pasted);
}

TEST_F(MessageEditTest, EveryEditIsReportedAsTheChangeItMadeToTheText)
{
    // mirror rebuilds the message from nothing but the reported changes. Any change that is lost
    // or wrongly placed therefore shows up as a difference from messageText().
    QString mirror = text;
    auto expectChange = [&](const char* what) {
        SCOPED_TRACE(what);
        // takeChange() is called after each edit, so each call should cover just that edit.
        const std::optional<FieldBinding::TextChange> change = box.takeChange();
        ASSERT_TRUE(change.has_value());
        ASSERT_LE(change->start + change->removed, mirror.size());
        mirror.replace(change->start, change->removed, change->inserted);
        EXPECT_EQ(mirror, box.messageText());
        // `length` is the full message length after the change.
        EXPECT_EQ(change->length, mirror.size());
    };
    placeCursor(softBlock().position());
    QTest::keyClick(&box, Qt::Key_Backspace);
    expectChange("Backspace at a piece");
    QTest::keyClicks(&box, QStringLiteral("typed"));
    expectChange("letters");
    QTextCursor across = box.textCursor();
    // The selection runs from 10 characters before the first soft break to 10 characters into the
    // third block, so it crosses two breaks. Typing Z replaces all of it.
    across.setPosition(softBlock().position() - 10);
    across.setPosition(softBlock().next().position() + 10, QTextCursor::KeepAnchor);
    box.setTextCursor(across);
    QTest::keyClick(&box, Qt::Key_Z);
    expectChange("a letter over a selection across soft breaks");
    // The paste mixes "\n" and "\r\n". The report only has to agree with whatever the box stored.
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"));
    box.paste();
    expectChange("a paste of lines");
    box.undo();
    expectChange("undo");
    box.undo();
    expectChange("undo again");
    box.redo();
    expectChange("redo");
    // With no edit since the last call, takeChange() still returns a value, but one that removes
    // and inserts nothing.
    const std::optional<FieldBinding::TextChange> none = box.takeChange();
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->removed, 0);
    EXPECT_TRUE(none->inserted.isEmpty());
}

// Every editing key Qt binds for a plain-text box, pressed at a piece
// boundary, does to the message what it does in a box that holds the same
// paragraph in one piece. Keys that move by visual lines or pages are left
// out: the pieces wrap differently by design.
TEST_F(MessageEditTest, EveryStandardKeyAtAPieceBoundaryActsAsInOneParagraph)
{
    using Key = QKeySequence::StandardKey;
    // A row is a sequence of standard keys pressed in order, from the same start, in both boxes.
    struct Row {
        const char* what;
        QList<Key> keys;
    };
    const Row rows[] = {
        {"next character", {Key::MoveToNextChar}},
        {"previous character", {Key::MoveToPreviousChar}},
        {"next word", {Key::MoveToNextWord}},
        {"previous word", {Key::MoveToPreviousWord}},
        {"two words back, one on", {Key::MoveToPreviousWord, Key::MoveToPreviousWord, Key::MoveToNextWord}},
        {"select next character", {Key::SelectNextChar}},
        {"select previous character", {Key::SelectPreviousChar}},
        {"select next word", {Key::SelectNextWord}},
        {"select previous word", {Key::SelectPreviousWord}},
        {"select two words on", {Key::SelectNextWord, Key::SelectNextWord}},
        {"select back and forth", {Key::SelectPreviousWord, Key::SelectNextWord, Key::SelectNextChar}},
        {"start of text", {Key::MoveToStartOfDocument}},
        {"select to end of text", {Key::SelectEndOfDocument}},
        {"select all", {Key::SelectAll}},
        {"delete", {Key::Delete}},
        {"backspace", {Key::Backspace}},
        {"delete start of word", {Key::DeleteStartOfWord}},
        {"delete end of word", {Key::DeleteEndOfWord}},
        {"delete two words back", {Key::DeleteStartOfWord, Key::DeleteStartOfWord}},
        {"delete two words on", {Key::DeleteEndOfWord, Key::DeleteEndOfWord}},
        {"select a word, delete", {Key::SelectPreviousWord, Key::Delete}},
        {"delete a word, undo", {Key::DeleteStartOfWord, Key::Undo}},
        {"delete a word, undo, redo", {Key::DeleteEndOfWord, Key::Undo, Key::Redo}},
        {"backspace, undo, redo", {Key::Backspace, Key::Undo, Key::Redo}},
        {"new paragraph", {Key::InsertParagraphSeparator}},
        {"new paragraph, backspace", {Key::InsertParagraphSeparator, Key::Backspace}},
        {"new line", {Key::InsertLineSeparator}},
    };
    // A paragraph of three pieces keeps the plain box quick.
    text = Paragraph(280);
    // The reference box holds the same text in one block. Its positions are therefore message
    // offsets already, and it has no soft breaks to act on.
    QPlainTextEdit plain;
    plain.resize(box.size());
    // Each row runs twice: once from the end of the first piece and once from the start of the
    // second.
    for (const bool atPieceStart : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (atPieceStart ? ", at a piece's start" : ", at a piece's end"));
            box.setMessageText(text);
            plain.setPlainText(text);
            const qsizetype at = softOffset();
            placeCursor(atPieceStart ? softBlock().position() : softBlock().position() - 1);
            QTextCursor plainCursor = plain.textCursor();
            // The plain box's cursor starts at the same message offset as the piece boundary.
            plainCursor.setPosition(static_cast<int>(at));
            plain.setTextCursor(plainCursor);
            for (const Key key : row.keys) {
                // Backspace is bound as a standard key only where it has a second binding.
                const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
                // Backspace uses the bare key when it has no standard binding. Every other key
                // takes the first combination of its first binding.
                const QKeyCombination combination =
                    bindings.isEmpty() && key == Key::Backspace ? QKeyCombination(Qt::Key_Backspace) : bindings.value(0)[0];
                ASSERT_NE(combination.key(), Qt::Key_unknown) << "no key for " << int(key);
                QTest::keyClick(&box, combination.key(), combination.keyboardModifiers());
                QTest::keyClick(&plain, combination.key(), combination.keyboardModifiers());
            }
            const QString inBox = box.messageText();
            const QString inPlain = plain.toPlainText();
            // The mismatch is only used to report where the two texts first differ when the check
            // fails.
            const auto differ = std::mismatch(inBox.begin(), inBox.end(), inPlain.begin(), inPlain.end());
            EXPECT_TRUE(inBox == inPlain) << "lengths " << inBox.size() << " and " << inPlain.size()
                                          << ", first difference at " << (differ.first - inBox.begin());
            // Where the cursor and the selection are, as offsets in the message.
            EXPECT_EQ(box.messageOffset(box.textCursor().position()), plain.textCursor().position());
            EXPECT_EQ(box.messageOffset(box.textCursor().anchor()), plain.textCursor().anchor());
        }
    }
}

using LongMessageWindowTest = WindowTest;

// This runs through the whole window: the message is stored as Shift JIS in its stored form. The
// story must receive exactly the typed edit.
TEST_F(LongMessageWindowTest, TypingAtASoftBreakStoresExactlyTheTypedText)
{
    Story story;
    story.pages[0].message = ToStoredForm(EncodeSjis(LongMessage()));
    open({QString::fromStdString(writeStory(QStringLiteral("long.qor"), story))});
    window->showPage(0);
    auto* box = static_cast<MessageEdit*>(messageEdit());
    const QTextBlock soft = box->document()->firstBlock().next();
    ASSERT_TRUE(MessageEdit::IsSoftBreakBefore(soft));
    // Same value as softOffset(): the second piece begins at message offset `at`.
    const int at = soft.position() - 1;
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(soft.position());
    box->setTextCursor(cursor);
    // Backspace at the piece start removes the character at at - 1.
    QTest::keyClick(box, Qt::Key_Backspace);
    // Key_unknown with a text of its own, so the kanji arrives as a character rather than as a key
    // code.
    QKeyEvent kanji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("新"));
    QApplication::sendEvent(box, &kanji);
    QTest::keyClick(box, Qt::Key_Return);

    QString expected = LongMessage();
    // The removed character is at at - 1, and "新" and then the line break go in its place.
    expected.replace(at - 1, 1, QStringLiteral("新\n"));
    EXPECT_EQ(window->document().story().pages[0].message, ToStoredForm(EncodeSjis(expected)));
    EXPECT_TRUE(window->document().isModified());
}

} // namespace
} // namespace qor::testing
