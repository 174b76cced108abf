#pragma once
// The message box's text layout. A pasted message without a line break is a
// single paragraph for Qt, laid out as one piece. The plain layout keeps only
// its lines and throws the shaped text away after every layout, so every
// repaint and cursor blink would itemize and allocate for the whole paragraph
// again. This layout keeps the shaped text until the paragraph changes.
#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

namespace qor {

class MessageBoxLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit MessageBoxLayout(QTextDocument* document);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};

// Gives the box a document laid out by MessageBoxLayout, with the box's font
// and everything else as the box's own document had it.
void UseMessageBoxLayout(QPlainTextEdit* box);

} // namespace qor
