#include "editor/field_binding.h"

#include <algorithm>
#include <cstring>

#include "encoding/sjis_text.h"
#include "encoding/sjis.h"
#include "story/stored_form.h"

namespace qor {

namespace {

QString MessageText(std::string_view stored)
{
    QString text = DecodeSjis(FromStoredForm(stored));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::string StoredMessage(const QString& text)
{
    return ToStoredForm(EncodeSjis(text));
}

QString LineText(std::string_view bytes)
{
    return DecodeSjis(bytes);
}

std::string LineBytes(const QString& text)
{
    return EncodeSjis(text);
}

// About the size of a segment, in bytes of the stored text and in characters
// of an edited one.
constexpr std::size_t SegmentBytes = 4096;
constexpr qsizetype SegmentChars = 2048;

// A segment may end after a double-byte character or a printable ASCII byte
// that cannot end a colon or a reference (':', ';', '&', '#', a digit): no
// "::", CR LF, "&#N;" or double-byte character spans the end, and a colon
// beside it has the same neighbours whole and in pieces.
bool EndsSegment(unsigned char last, std::size_t length)
{
    return length == 2
           || (last >= 0x20 && last < 0x7F && last != ':' && last != ';' && last != '&' && last != '#'
               && (last < '0' || last > '9'));
}

// Whether text split between `before` and `after` encodes as the two halves
// do: a colon's stored form depends on its neighbours.
bool SplitsCleanly(QChar before, QChar after)
{
    return before != u':' && after != u':' && !after.isLowSurrogate();
}

// Control characters are the converter's own (it swaps some of them), so a
// text holding them is only ever encoded whole.
bool EncodesPiecewise(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7F;
    });
}

qsizetype CommonPrefix(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    constexpr qsizetype Block = 2048;
    qsizetype same = 0;
    while (same + Block <= length &&
           std::memcmp(a.data() + same, b.data() + same, Block * sizeof(QChar)) == 0)
        same += Block;
    while (same < length && a[same] == b[same])
        ++same;
    return same;
}

qsizetype CommonSuffix(QStringView a, QStringView b, qsizetype limit)
{
    constexpr qsizetype Block = 2048;
    qsizetype same = 0;
    while (same + Block <= limit &&
           std::memcmp(a.data() + a.size() - same - Block, b.data() + b.size() - same - Block,
                       Block * sizeof(QChar)) == 0)
        same += Block;
    while (same < limit && a[a.size() - same - 1] == b[b.size() - same - 1])
        ++same;
    return same;
}

} // namespace

FieldBinding FieldBinding::Line()
{
    return FieldBinding(&LineText, &LineBytes);
}

FieldBinding FieldBinding::Message()
{
    return FieldBinding(&MessageText, &StoredMessage);
}

QString FieldBinding::textFor(std::string bytes)
{
    bytes_ = std::move(bytes);
    shown_ = toText_(bytes_);
    findSegments();
    return shown_;
}

void FieldBinding::shownAs(const QString& shown)
{
    if (shown != shown_)
        boundaries_.clear();  // they count the characters of the text as decoded
    shown_ = shown;
}

const std::string& FieldBinding::bytesFor(const QString& text)
{
    patchFor(text);
    return bytes_;
}

void FieldBinding::findSegments()
{
    boundaries_.clear();
    if (bytes_.size() < SegmentedSize)
        return;
    std::vector<Boundary> boundaries{{0, 0}};
    QString joined;
    joined.reserve(shown_.size());
    const std::string_view bytes(bytes_);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size()) {
            const std::size_t length = SjisCharLength(bytes, end);
            end += length;
            if (end - start >= SegmentBytes && EndsSegment(static_cast<unsigned char>(bytes[end - 1]), length))
                break;
        }
        joined += toText_(bytes.substr(start, end - start));
        boundaries.push_back({end, joined.size()});
        start = end;
    }
    // Only where the pieces decode to the text decoded whole.
    if (joined == shown_)
        boundaries_ = std::move(boundaries);
}

bool FieldBinding::fits(const TextChange& change) const
{
    return change.start >= 0 && change.removed >= 0 && change.removed <= shown_.size() - change.start &&
           shown_.size() - change.removed + change.inserted.size() == change.length;
}

std::optional<std::size_t> FieldBinding::byteOffsetOf(qsizetype textOffset) const
{
    if (textOffset < 0 || textOffset > shown_.size())
        return std::nullopt;
    const QString before = shown_.left(textOffset);
    const std::size_t offset = toBytes_(before).size();
    if (offset > bytes_.size() || toText_(std::string_view(bytes_).substr(0, offset)) != before)
        return std::nullopt;
    return offset;
}

std::optional<FieldBinding::Patch> FieldBinding::patchFor(const QString& text)
{
    const qsizetype prefix = CommonPrefix(shown_, text);
    const qsizetype suffix = CommonSuffix(shown_, text, std::min(shown_.size(), text.size()) - prefix);
    return patchFor(TextChange{prefix, shown_.size() - prefix - suffix, text.sliced(prefix, text.size() - prefix - suffix),
                               text.size()});
}

std::optional<FieldBinding::Patch> FieldBinding::patchFor(TextChange change)
{
    // A change may be reported wider than it is: what it kept is no change.
    const QStringView removed = QStringView(shown_).sliced(change.start, change.removed);
    const qsizetype kept = CommonPrefix(removed, change.inserted);
    const qsizetype keptAtEnd = CommonSuffix(removed, change.inserted, std::min(removed.size(), change.inserted.size()) - kept);
    lastInserted_.clear();
    if (kept == removed.size() && kept == change.inserted.size())
        return std::nullopt;
    change.start += kept;
    change.removed -= kept + keptAtEnd;
    change.inserted = change.inserted.sliced(kept, change.inserted.size() - kept - keptAtEnd);
    lastInserted_ = change.inserted;

    if (!boundaries_.empty()) {
        if (std::optional<Patch> patch = patchSegments(change))
            return patch;
    }
    shown_.replace(change.start, change.removed, change.inserted);
    Patch whole{0, bytes_.size(), toBytes_(shown_)};
    bytes_ = whole.inserted;
    findSegments();
    return whole;
}

std::optional<FieldBinding::Patch> FieldBinding::patchSegments(const TextChange& change)
{
    // The segments the change touches: from the last boundary at or before
    // it to the first at or after it.
    auto first = std::prev(std::upper_bound(boundaries_.begin(), boundaries_.end(), change.start,
                                            [](qsizetype at, const Boundary& b) { return at < b.text; }));
    auto last = std::lower_bound(boundaries_.begin(), boundaries_.end(), change.start + change.removed,
                                 [](const Boundary& b, qsizetype at) { return b.text < at; });
    const qsizetype grown = change.inserted.size() - change.removed;
    const QStringView shown(shown_);
    QString middle;
    for (;;) {
        middle.clear();
        middle.reserve(last->text + grown - first->text);
        middle.append(shown.sliced(first->text, change.start - first->text));
        middle.append(change.inserted);
        middle.append(shown.sliced(change.start + change.removed, last->text - change.start - change.removed));
        // Taken on to the next boundary where a colon now stands beside one.
        const bool atStart = first == boundaries_.begin();
        const bool atEnd = std::next(last) == boundaries_.end();
        const std::optional<QChar> before = atStart ? std::nullopt : std::optional(shown[first->text - 1]);
        const std::optional<QChar> after = atEnd ? std::nullopt : std::optional(shown[last->text]);
        const std::optional<QChar> front = middle.isEmpty() ? after : std::optional(middle.front());
        const std::optional<QChar> back = middle.isEmpty() ? before : std::optional(middle.back());
        if (before && front && !SplitsCleanly(*before, *front))
            --first;
        else if (back && after && !SplitsCleanly(*back, *after))
            ++last;
        else
            break;
    }
    if (!EncodesPiecewise(middle))
        return std::nullopt;

    // The new text of those segments, encoded in pieces that become segments.
    std::vector<Boundary> pieces;
    Patch patch{first->byte, last->byte - first->byte, {}};
    qsizetype start = 0;
    while (start < middle.size()) {
        qsizetype end = std::min(middle.size(), start + SegmentChars);
        while (end < middle.size() && !SplitsCleanly(middle[end - 1], middle[end]))
            ++end;
        patch.inserted += toBytes_(middle.sliced(start, end - start));
        start = end;
        pieces.push_back({first->byte + patch.inserted.size(), first->text + end});
    }
    if (!pieces.empty())
        pieces.pop_back();  // the end of the middle is `last`, moved

    const auto byteShift = static_cast<std::ptrdiff_t>(patch.inserted.size()) - static_cast<std::ptrdiff_t>(patch.removed);
    std::vector<Boundary> boundaries(boundaries_.begin(), std::next(first));
    boundaries.insert(boundaries.end(), pieces.begin(), pieces.end());
    for (auto b = last; b != boundaries_.end(); ++b) {
        const Boundary moved{static_cast<std::size_t>(static_cast<std::ptrdiff_t>(b->byte) + byteShift), b->text + grown};
        if (moved.text != boundaries.back().text)  // a deleted segment leaves none behind
            boundaries.push_back(moved);
    }

    bytes_.replace(patch.offset, patch.removed, patch.inserted);
    shown_.replace(change.start, change.removed, change.inserted);
    boundaries_ = std::move(boundaries);
    return patch;
}

} // namespace qor
