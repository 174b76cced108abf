// The message box's layout of a long paragraph (pasted text without a line
// break): it wraps at the box's width in the window's font, and an edit in it
// lays it out anew over the whole new text.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/message_edit.h"
#include "window_fixture.h"

namespace qor::testing {
namespace {

using MessageBoxLayoutTest = WindowTest;

QString LongParagraph()
{
    return QStringLiteral("森の奥に、古い館が建っている。<IMG SRC=door.jpg border=0> The door opens ").repeated(200);
}

// The lines of the paragraph follow one another and cover all of its text.
void ExpectLinesCover(const QTextBlock& block, int viewportWidth)
{
    const QTextLayout* layout = block.layout();
    ASSERT_GT(layout->lineCount(), 1);
    int next = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        EXPECT_EQ(line.textStart(), next) << "line " << i;
        EXPECT_LE(line.naturalTextWidth(), viewportWidth) << "line " << i;
        next = line.textStart() + line.textLength();
    }
    EXPECT_EQ(next, block.length() - 1);
}

TEST_F(MessageBoxLayoutTest, LongParagraphWrapsAtTheBoxWidthInTheWindowFont)
{
    open();
    window->showPage(0);
    messageEdit()->setPlainText(LongParagraph());
    window->show();
    QApplication::processEvents();

    const QTextDocument* document = messageEdit()->document();
    EXPECT_EQ(messageEdit()->toPlainText(), LongParagraph());
    EXPECT_EQ(document->blockCount(), 1);
    EXPECT_EQ(document->defaultFont(), messageEdit()->font());
    EXPECT_EQ(document->defaultFont().family(), "IPAPGothic");
    ExpectLinesCover(document->firstBlock(), messageEdit()->viewport()->width());
    EXPECT_GT(messageEdit()->verticalScrollBar()->maximum(), 0) << "the wrapped lines overflow the box";
}

TEST_F(MessageBoxLayoutTest, TypingInsideTheParagraphLaysOutTheNewTextAndUndoRestoresIt)
{
    open();
    window->showPage(0);
    messageEdit()->setPlainText(LongParagraph());
    window->document().closeTyping();  // the typing below is a step of its own
    window->show();
    QApplication::processEvents();
    const int linesBefore = messageEdit()->document()->firstBlock().layout()->lineCount();

    QTextCursor cursor = messageEdit()->textCursor();
    cursor.setPosition(LongParagraph().size() / 2);
    messageEdit()->setTextCursor(cursor);
    QTest::keyClicks(messageEdit(), QStringLiteral("and a long hall lies beyond it ").repeated(10));
    QApplication::processEvents();

    const QTextBlock block = messageEdit()->document()->firstBlock();
    EXPECT_GT(block.layout()->lineCount(), linesBefore);
    ExpectLinesCover(block, messageEdit()->viewport()->width());
    EXPECT_TRUE(messageEdit()->cursorRect().intersects(messageEdit()->viewport()->rect()))
            << "the cursor stays in view";

    // The story's undo shows the message again as the box shows any long one.
    action("undoAction")->trigger();
    EXPECT_EQ(child<MessageEdit>(QStringLiteral("messageEdit"))->messageText(), LongParagraph());
}

} // namespace
} // namespace qor::testing
