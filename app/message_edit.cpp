#include "app/message_edit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace qor {

namespace {

constexpr int SoftBreakProperty = QTextFormat::UserProperty + 1;

// How far back from PieceLength a piece may end to end at a break opportunity.
constexpr qsizetype BreakSearch = 512;

bool IsParagraphEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// The paragraphs of `text` as QTextCursor::insertText splits it: at "\r\n",
// "\r", "\n" and U+2029.
QList<QStringView> Paragraphs(QStringView text)
{
    QList<QStringView> paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsParagraphEnd(text[i]))
            continue;
        paragraphs.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    paragraphs.append(text.sliced(start));
    return paragraphs;
}

bool HasLongParagraph(QStringView text)
{
    qsizetype length = 0;
    for (const QChar c : text) {
        length = IsParagraphEnd(c) ? 0 : length + 1;
        if (length > MessageEdit::LongParagraph)
            return true;
    }
    return false;
}

// The end of a piece starting at `start`: the last break opportunity before
// start + PieceLength, else that offset moved off a surrogate pair or a
// combining mark.
qsizetype PieceEnd(QStringView paragraph, qsizetype start)
{
    const qsizetype limit = start + MessageEdit::PieceLength;
    const qsizetype windowStart = limit - BreakSearch;
    // One character beyond the limit tells whether a break may fall at it.
    const QStringView window = paragraph.sliced(windowStart, std::min(paragraph.size(), limit + 1) - windowStart);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, window);
    breaks.setPosition(limit - windowStart + 1);
    const qsizetype found = breaks.toPreviousBoundary();
    if (found > 0)
        return windowStart + found;
    qsizetype end = limit;
    while (end > start + 1 && (paragraph[end].isLowSurrogate() || paragraph[end].isMark()))
        --end;
    return end;
}

QTextBlockFormat WithSoftBreak(QTextBlockFormat format, bool soft)
{
    if (soft)
        format.setProperty(SoftBreakProperty, true);
    else
        format.clearProperty(SoftBreakProperty);
    return format;
}

} // namespace

QList<qsizetype> PieceEnds(QStringView paragraph)
{
    QList<qsizetype> ends;
    if (paragraph.size() > MessageEdit::LongParagraph) {
        qsizetype start = 0;
        while (paragraph.size() - start > MessageEdit::PieceLength) {
            start = PieceEnd(paragraph, start);
            ends.append(start);
        }
    }
    ends.append(paragraph.size());
    return ends;
}

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool MessageEdit::IsSoftBreakBefore(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(SoftBreakProperty);
}

void MessageEdit::setMessageText(const QString& text)
{
    pieced_ = false;
    if (!HasLongParagraph(text)) {
        setPlainText(text);
        followChanges();
        return;
    }
    setPlainText(QString());
    QTextDocument* held = document();
    held->setUndoRedoEnabled(false);
    QTextCursor cursor(held);
    cursor.beginEditBlock();
    insertInPieces(cursor, text);
    cursor.endEditBlock();
    held->setUndoRedoEnabled(true);  // with an empty history
    moveCursor(QTextCursor::Start);
    followChanges();
}

void MessageEdit::followChanges()
{
    if (followed_ != document()) {
        if (followed_)
            disconnect(followed_, &QTextDocument::contentsChange, this, &MessageEdit::onContentsChange);
        followed_ = document();
        connect(followed_, &QTextDocument::contentsChange, this, &MessageEdit::onContentsChange);
    }
    takenLength_ = document()->characterCount() - 1 - softBreaks().size();
    changedFrom_ = changedTo_ = -1;
}

void MessageEdit::onContentsChange(int position, int removed, int added)
{
    if (changedFrom_ < 0) {
        changedFrom_ = position;
        changedTo_ = position + added;
        return;
    }
    // The range changed before moves with this change.
    if (changedTo_ > position)
        changedTo_ = std::max(position + added, changedTo_ + added - removed);
    changedFrom_ = std::min(changedFrom_, position);
    changedTo_ = std::max(changedTo_, position + added);
}

std::optional<FieldBinding::TextChange> MessageEdit::takeChange()
{
    if (followed_ != document())
        return std::nullopt;
    const int end = document()->characterCount() - 1;
    const QList<int> breaks = softBreaks();
    FieldBinding::TextChange change;
    change.length = end - breaks.size();
    if (changedFrom_ >= 0) {
        const int from = std::clamp(changedFrom_, 0, end);
        const int to = std::clamp(changedTo_, from, end);
        change.start = from - SoftBreaksBefore(breaks, from);
        change.inserted = messageTextBetween(from, to, breaks);
        const qsizetype unchangedAfter = change.length - (to - SoftBreaksBefore(breaks, to));
        change.removed = takenLength_ - change.start - unchangedAfter;
    } else if (change.length != takenLength_) {
        return std::nullopt;  // a change that was not seen
    }
    takenLength_ = change.length;
    changedFrom_ = changedTo_ = -1;
    return change;
}

QList<int> MessageEdit::softBreaks() const
{
    QList<int> positions;
    if (pieced_) {
        for (QTextBlock block = document()->firstBlock().next(); block.isValid(); block = block.next()) {
            if (IsSoftBreakBefore(block))
                positions.append(block.position() - 1);
        }
    }
    return positions;
}

qsizetype MessageEdit::SoftBreaksBefore(const QList<int>& softBreaks, int position)
{
    return std::lower_bound(softBreaks.begin(), softBreaks.end(), position) - softBreaks.begin();
}

QString MessageEdit::messageTextBetween(int from, int to, const QList<int>& softBreaks) const
{
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString raw = range.selectedText();
    QString text;
    text.reserve(raw.size());
    auto nextSoftBreak = softBreaks.begin() + SoftBreaksBefore(softBreaks, from);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
            if (nextSoftBreak != softBreaks.end() && *nextSoftBreak == from + i) {
                ++nextSoftBreak;
                continue;  // no character of the message
            }
            c = u'\n';
            break;
        case 0xfdd0:  // the frame marks and separators that toPlainText() makes line breaks
        case 0xfdd1:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
        text.append(c);
    }
    return text;
}

void MessageEdit::insertInPieces(QTextCursor& cursor, QStringView text)
{
    bool firstParagraph = true;
    for (const QStringView paragraph : Paragraphs(text)) {
        if (!firstParagraph)
            cursor.insertBlock(WithSoftBreak(cursor.blockFormat(), false), cursor.charFormat());
        firstParagraph = false;
        qsizetype start = 0;
        for (const qsizetype end : PieceEnds(paragraph)) {
            if (start > 0) {
                cursor.insertBlock(WithSoftBreak(cursor.blockFormat(), true), cursor.charFormat());
                pieced_ = true;
            }
            cursor.insertText(paragraph.sliced(start, end - start).toString());
            start = end;
        }
    }
}

QString MessageEdit::messageText() const
{
    QString text = toPlainText();
    const QList<int> breaks = softBreaks();
    if (breaks.isEmpty())
        return text;
    QString joined;
    joined.reserve(text.size());
    qsizetype copied = 0;
    for (const int softBreak : breaks) {
        joined.append(QStringView(text).sliced(copied, softBreak - copied));
        copied = softBreak + 1;
    }
    joined.append(QStringView(text).sliced(copied));
    return joined;
}

qsizetype MessageEdit::textOffset(int position) const
{
    return position - SoftBreaksBefore(softBreaks(), position);
}

int MessageEdit::documentPosition(qsizetype textOffset, bool afterSoftBreaks) const
{
    auto position = static_cast<int>(textOffset);
    for (const int softBreak : softBreaks()) {
        if (softBreak > position || (softBreak == position && !afterSoftBreaks))
            break;
        ++position;
    }
    return position;
}

void MessageEdit::keyPressEvent(QKeyEvent* event)
{
    if (!pieced_) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    auto nextIsSoft = [&cursor] { return cursor.atBlockEnd() && IsSoftBreakBefore(cursor.block().next()); };
    auto atSoftStart = [&cursor] { return cursor.atBlockStart() && IsSoftBreakBefore(cursor.block()); };
    const bool select = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // A soft break is no character: deleting or stepping over one goes on to
    // the character beyond it.
    if ((event->matches(QKeySequence::Delete) && !cursor.hasSelection()) ||
        event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar)) {
        while (nextIsSoft())
            cursor.movePosition(QTextCursor::NextCharacter, mode);
        setTextCursor(cursor);
    } else if ((event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier) &&
                !cursor.hasSelection()) ||
               event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar)) {
        while (atSoftStart())
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
        setTextCursor(cursor);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator)) {
        // The new block starts after a real line break, whatever block it is split from.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(WithSoftBreak(cursor.blockFormat(), false), cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    if (!pieced_ && !HasLongParagraph(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertInPieces(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* MessageEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!pieced_ || !cursor.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    const qsizetype start = textOffset(cursor.selectionStart());
    auto* data = new QMimeData;
    data->setText(messageText().mid(start, textOffset(cursor.selectionEnd()) - start));
    return data;
}

} // namespace qor
