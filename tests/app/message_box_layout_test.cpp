// The message box's layout of a long paragraph (pasted text without a line
// break): it wraps at the box's width in the window's font, and an edit in it
// lays it out anew over the whole new text.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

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
    window->ShowPage(0);
    window->Memo1->setPlainText(LongParagraph());
    window->show();
    QApplication::processEvents();

    const QTextDocument* document = window->Memo1->document();
    EXPECT_EQ(window->Memo1->toPlainText(), LongParagraph());
    EXPECT_EQ(document->blockCount(), 1);
    EXPECT_EQ(document->defaultFont(), window->Memo1->font());
    EXPECT_EQ(document->defaultFont().family(), "IPAPGothic");
    ExpectLinesCover(document->firstBlock(), window->Memo1->viewport()->width());
    EXPECT_GT(window->Memo1->verticalScrollBar()->maximum(), 0) << "the wrapped lines overflow the box";
}

TEST_F(MessageBoxLayoutTest, TypingInsideTheParagraphLaysOutTheNewTextAndUndoRestoresIt)
{
    open();
    window->ShowPage(0);
    window->Memo1->setPlainText(LongParagraph());
    window->show();
    QApplication::processEvents();
    const int linesBefore = window->Memo1->document()->firstBlock().layout()->lineCount();

    QTextCursor cursor = window->Memo1->textCursor();
    cursor.setPosition(LongParagraph().size() / 2);
    window->Memo1->setTextCursor(cursor);
    QTest::keyClicks(window->Memo1, QStringLiteral("and a long hall lies beyond it ").repeated(10));
    QApplication::processEvents();

    const QTextBlock block = window->Memo1->document()->firstBlock();
    EXPECT_GT(block.layout()->lineCount(), linesBefore);
    ExpectLinesCover(block, window->Memo1->viewport()->width());
    EXPECT_TRUE(window->Memo1->cursorRect().intersects(window->Memo1->viewport()->rect()))
            << "the cursor stays in view";

    window->Memo1->undo();
    EXPECT_EQ(window->Memo1->toPlainText(), LongParagraph());
    EXPECT_EQ(window->Memo1->document()->firstBlock().layout()->lineCount(), linesBefore);
}

} // namespace
} // namespace qor::testing
