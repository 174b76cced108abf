/*
 * Gives a plain text box a layout that keeps each changed paragraph's shaped text cached.
 * MessageBoxLayout turns the cache on for the changed paragraphs and then lets the plain layout
 * lay them out, while UseMessageBoxLayout swaps in a new document that uses it.
 */
#include "app/message_box_layout.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace qor {

MessageBoxLayout::MessageBoxLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
{
}

void MessageBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // Before the plain layout lays the changed paragraphs out.
    QTextBlock block = document()->findBlock(from);
    // The loop stops at this block, so only the changed paragraphs get the cache.
    const QTextBlock last = document()->findBlock(from + charsAdded);
    while (block.isValid()) {
        block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
        block = block.next();
    }
    // The cache must be on before this call, so the layout done here is kept.
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void UseMessageBoxLayout(QPlainTextEdit* box)
{
    QTextDocument* previous = box->document();
    auto* document = new QTextDocument(box);
    // The new document starts empty and takes only the font, text option and margin from the old
    // one.
    document->setDefaultFont(previous->defaultFont());
    document->setDefaultTextOption(previous->defaultTextOption());
    document->setDocumentMargin(previous->documentMargin());
    document->setDocumentLayout(new MessageBoxLayout(document));
    box->setDocument(document);
}

} // namespace qor
