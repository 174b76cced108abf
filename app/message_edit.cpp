#include "app/message_edit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace qor {

namespace {

constexpr int SoftBreakProperty = QTextFormat::UserProperty + 1;

// How far back from PieceLength a piece may end to end at a word stop, or
// else at a break opportunity.
constexpr qsizetype WordStopSearch = 2048;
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

// Whether word moves stop at `at` in `paragraph`: after a blank, before a
// character that is not one. Qt's word moves stop there in any block, so a
// piece that ends there changes no word move or word delete.
bool IsWordStop(QStringView paragraph, qsizetype at)
{
    return at > 0 && at < paragraph.size() && paragraph[at - 1].isSpace() && !paragraph[at].isSpace();
}

// The end of a piece starting at `start`: the last word stop before
// start + PieceLength, else the last break opportunity, else that offset
// moved off a surrogate pair or a combining mark.
qsizetype PieceEnd(QStringView paragraph, qsizetype start)
{
    const qsizetype limit = start + MessageEdit::PieceLength;
    for (qsizetype at = limit; at > limit - WordStopSearch; --at) {
        if (IsWordStop(paragraph, at))
            return at;
    }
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
            ++piecesInserted_;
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

qsizetype MessageEdit::messageOffset(int position) const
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

int MessageEdit::softBreaksBeside(const QTextCursor& cursor, bool before)
{
    int count = 0;
    if (before) {
        for (QTextBlock block = cursor.block(); block.position() == cursor.position() - count &&
                                                IsSoftBreakBefore(block);
             block = block.previous()) {
            ++count;
            if (block.length() > 1)
                break;
        }
    } else {
        for (QTextBlock block = cursor.block(); block.position() + block.length() - 1 == cursor.position() + count &&
                                                IsSoftBreakBefore(block.next());
             block = block.next()) {
            ++count;
            if (block.next().length() > 1)
                break;
        }
    }
    return count;
}

// Qt's editing keys act on blocks, and a piece is a block of its own. So the
// box lets each key act and then looks at what it did to the message: a key
// that only stepped over soft breaks, or only deleted them, did nothing to
// the message, and it is pressed again from the far side of the breaks (the
// deleted ones put back first); a block break that a key made is a real line
// break. Word moves agree with one paragraph because pieces end where word
// moves stop (see PieceEnd).
void MessageEdit::keyPressEvent(QKeyEvent* event)
{
    if (!pieced_) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A key meets at most a few breaks in a row (empty pieces); the bound only
    // guards against a key that keeps stepping without moving.
    constexpr int MostPresses = 8;
    // Whoever follows the box hears of the key once, when it and every
    // repair are done, never of a passing state.
    bool changed = false;
    const QMetaObject::Connection watch =
        connect(document(), &QTextDocument::contentsChanged, this, [&changed] { changed = true; });
    {
        const QSignalBlocker quiet(this);
        for (int press = 0; press < MostPresses && pressOnce(event); ++press) {
        }
        dropEmptyPieces();
    }
    disconnect(watch);
    if (changed)
        emit textChanged();
    const bool selected = textCursor().hasSelection();
    emit copyAvailable(selected);
    emit selectionChanged();
    emit cursorPositionChanged();
}

bool MessageEdit::pressOnce(QKeyEvent* event)
{
    // Positions, not cursors: a cursor would move with the breaks put back.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() &&
        onlySoftBreaksBetween(cursor.selectionStart(), cursor.selectionEnd())) {
        // A selection of soft breaks only selects no character.
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    const int position = cursor.position();
    const int selectionStart = cursor.selectionStart();
    const bool hadSelection = cursor.hasSelection();
    const int softBefore = softBreaksBeside(cursor, true);
    const int softAfter = softBreaksBeside(cursor, false);
    const int characters = document()->characterCount();
    const int blocks = document()->blockCount();
    const int piecesInserted = piecesInserted_;
    QPlainTextEdit::keyPressEvent(event);
    QTextCursor after = textCursor();
    const int moved = after.position();
    const int removed = characters - document()->characterCount();
    if (piecesInserted_ != piecesInserted)
        return false;  // a paste: insertInPieces() placed every break
    if (document()->blockCount() > blocks) {
        keepTypedBreaksReal(std::min(selectionStart, moved), after);
        return false;
    }
    if (removed == 0 && moved != position) {
        // Stepped over soft breaks only: step on, unless the key ended a selection.
        return (!hadSelection || after.hasSelection()) &&
               onlySoftBreaksBetween(std::min(moved, position), std::max(moved, position));
    }
    const bool backward = moved == position - removed;
    const bool forward = moved == position;
    if (hadSelection || removed <= 0 || (backward ? removed > softBefore : !forward || removed > softAfter))
        return false;
    // Deleted soft breaks only: put them back and press again beyond them.
    QTextCursor repair(document());
    repair.setPosition(moved);
    for (int i = 0; i < removed; ++i)
        repair.insertBlock(WithSoftBreak(repair.blockFormat(), true), repair.charFormat());
    after.setPosition(backward ? position - removed : position + removed);
    setTextCursor(after);
    return true;
}

void MessageEdit::dropEmptyPieces()
{
    // Qt gives two merged blocks the format of the second when the first is
    // empty, which would move a soft break's mark; with no empty piece next
    // to a soft break, a merge keeps every mark where it belongs.
    const QTextBlock around = textCursor().block();
    for (QTextBlock block : {around.previous(), around, around.next()}) {
        if (!block.isValid())
            continue;
        const QTextBlock next = block.next();
        const bool soft = IsSoftBreakBefore(block);
        if (block.length() > 1 || (!soft && !IsSoftBreakBefore(next)))
            continue;
        // Remove the soft break on one side of the empty piece; the block
        // that remains starts after the break the empty piece started after.
        const QTextBlock kept = soft ? block.previous() : block;
        const bool keptSoft = IsSoftBreakBefore(kept);
        QTextCursor merge(document());
        const int softBreak = soft ? block.position() - 1 : next.position() - 1;
        merge.setPosition(softBreak);
        merge.setPosition(softBreak + 1, QTextCursor::KeepAnchor);
        merge.removeSelectedText();
        const QTextBlock merged = document()->findBlock(softBreak);
        if (IsSoftBreakBefore(merged) != keptSoft)
            merge.setBlockFormat(WithSoftBreak(merged.blockFormat(), keptSoft));
        return;
    }
}

bool MessageEdit::onlySoftBreaksBetween(int from, int to) const
{
    for (int position = from; position < to; ++position) {
        const QTextBlock block = document()->findBlock(position + 1);
        if (block.position() != position + 1 || !IsSoftBreakBefore(block))
            return false;
    }
    return true;
}

void MessageEdit::keepTypedBreaksReal(int from, const QTextCursor& cursor)
{
    for (QTextBlock block = cursor.block(); block.isValid() && block.position() > from; block = block.previous()) {
        if (IsSoftBreakBefore(block)) {
            QTextCursor(block).setBlockFormat(WithSoftBreak(block.blockFormat(), false));
        }
    }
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
    const qsizetype start = messageOffset(cursor.selectionStart());
    auto* data = new QMimeData;
    data->setText(messageText().mid(start, messageOffset(cursor.selectionEnd()) - start));
    return data;
}

} // namespace qor
