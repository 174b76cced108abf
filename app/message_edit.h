#pragma once
// The message box. A message pasted without a line break is one paragraph,
// and Qt lays a paragraph out as one piece: every keystroke in a paragraph of
// megabytes would shape all of it again. So the box holds a long paragraph as
// pieces of a few thousand characters, each its own block; the separator
// between two pieces is a "soft break" that the message does not contain (the
// block after it carries a mark). Only the piece being edited is laid out
// again. Messages of ordinary length are held exactly as Qt would hold them.
//
// A piece ends after a blank where it can, where Qt's word moves stop in one
// paragraph too; keys act on the pieces as on one paragraph (see
// keyPressEvent). A paragraph with no blank for thousands of characters is cut
// at a line-break opportunity instead, and there a word move stops at the
// piece's end.
#include <optional>

#include <QPlainTextEdit>
#include <QPointer>

#include "editor/field_binding.h"

namespace qor {

class MessageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageEdit(QWidget* parent = nullptr);

    // A paragraph longer than this is held as pieces.
    static constexpr qsizetype LongParagraph = 8192;
    // About the length of a piece: a break opportunity at most this far in.
    static constexpr qsizetype PieceLength = 4096;

    // Shows `text` (line breaks as "\n"), long paragraphs in pieces; the
    // box's own undo history starts empty.
    void setMessageText(const QString& text);
    // The message as the author sees it: toPlainText() without the soft breaks.
    QString messageText() const;
    // The position in the box's document of a character offset in
    // messageText(); at a soft break, the position after it or before it.
    int documentPosition(qsizetype textOffset, bool afterSoftBreaks) const;
    // The character offset in messageText() of a position in the document.
    qsizetype messageOffset(int position) const;

    // What changed in messageText() since the last setMessageText() or
    // takeChange(), as one edit; none when the box cannot tell (then compare
    // messageText() with what it was).
    std::optional<FieldBinding::TextChange> takeChange();
    // Changes are followed from now on (setMessageText() does this too).
    void followChanges();

    static bool IsSoftBreakBefore(const QTextBlock& block);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Inserts `text` at `cursor`, long paragraphs in pieces, real line breaks
    // as unmarked blocks.
    void insertInPieces(QTextCursor& cursor, QStringView text);

    // How many soft breaks lie right before (or after) `cursor`, across empty pieces.
    static int softBreaksBeside(const QTextCursor& cursor, bool before);
    // Presses `event` once; true when it only stepped over or deleted soft
    // breaks and must be pressed again beyond them.
    bool pressOnce(QKeyEvent* event);
    // Removes an empty piece next to the cursor (see the .cpp).
    void dropEmptyPieces();
    // Whether every document position in [from, to) is a soft break.
    bool onlySoftBreaksBetween(int from, int to) const;
    // Clears the soft-break mark of the blocks after `from` up to the
    // cursor's block: the blocks a key made start after real line breaks.
    static void keepTypedBreaksReal(int from, const QTextCursor& cursor);

    void onContentsChange(int position, int removed, int added);
    // The document positions of the soft breaks, in order.
    QList<int> softBreaks() const;
    static qsizetype SoftBreaksBefore(const QList<int>& softBreaks, int position);
    // The text of document positions [from, to) as messageText() gives it.
    QString messageTextBetween(int from, int to, const QList<int>& softBreaks) const;

    // The document whose changes are followed, the length of messageText()
    // when they were last taken, and the range of the document that changed
    // since (-1: none).
    QPointer<QTextDocument> followed_;
    qsizetype takenLength_ = 0;
    int changedFrom_ = -1;
    int changedTo_ = -1;

    // Whether the box may hold soft breaks: only pieces inserted since the
    // last setMessageText() make them (undo and redo bring back only those).
    bool pieced_ = false;
    // Counts the pieces insertInPieces() made, so a key can tell whether it pasted.
    int piecesInserted_ = 0;
};

// Where the pieces of a long paragraph end: offsets into `paragraph` (the last
// is its length). A paragraph up to LongParagraph characters is one piece.
QList<qsizetype> PieceEnds(QStringView paragraph);

} // namespace qor
