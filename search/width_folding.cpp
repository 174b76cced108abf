#include "search/width_folding.h"

#include <algorithm>
#include <memory>

namespace qor {

namespace {

// A mark that compatibility normalisation joins to the character before it:
// combining marks and the half-width voiced sound marks (ﾞ, ﾟ).
bool JoinsPrevious(QChar c)
{
    return c.unicode() >= 0x300 && (c.combiningClass() != 0 || c.unicode() == 0xFF9E || c.unicode() == 0xFF9F);
}

// The folding of one BMP character on its own, worked out once per character;
// a null string for a character that folding keeps.
const QString& FoldedCharacter(char16_t c)
{
    struct Table {
        std::vector<QString> folded = std::vector<QString>(0x10000);
        std::vector<bool> known = std::vector<bool>(0x10000);
    };
    static const std::unique_ptr<Table> table = std::make_unique<Table>();
    if (!table->known[c]) {
        const QString one(QChar{c});
        const QString folded = one.normalized(QString::NormalizationForm_KC);
        if (folded != one)
            table->folded[c] = folded;
        table->known[c] = true;
    }
    return table->folded[c];
}

} // namespace

FoldedText::FoldedText(const QString& text)
{
    qsizetype copied = 0;  // original units up to here are in folded_ or stand unchanged before the first change
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        qsizetype end = i + 1;
        if (QChar::isHighSurrogate(c) && end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        while (end < text.size() && JoinsPrevious(text.at(end)))
            ++end;
        QString folded;
        if (end - i == 1) {
            if (c < 0x80 || FoldedCharacter(c).isNull()) {
                i = end;
                continue;
            }
            folded = FoldedCharacter(c);
        } else {
            folded = text.mid(i, end - i).normalized(QString::NormalizationForm_KC);
            if (QStringView(folded) == QStringView(text).mid(i, end - i)) {
                i = end;
                continue;
            }
        }
        if (changes_.empty())
            folded_.reserve(text.size() + 16);
        folded_ += QStringView(text).mid(copied, i - copied);
        changes_.push_back({folded_.size(), folded_.size() + folded.size(), i, end});
        folded_ += folded;
        copied = end;
        i = end;
    }
    if (changes_.empty())
        folded_ = text;
    else
        folded_ += QStringView(text).mid(copied);
}

const FoldedText::Change* FoldedText::changeAtOrBefore(qsizetype pos) const
{
    auto after = std::upper_bound(changes_.begin(), changes_.end(), pos,
                                  [](qsizetype p, const Change& change) { return p < change.folded; });
    return after == changes_.begin() ? nullptr : &*std::prev(after);
}

qsizetype FoldedText::originalStart(qsizetype start) const
{
    const Change* change = changeAtOrBefore(start);
    if (!change)
        return start;
    if (start < change->foldedEnd)
        return change->original;
    return change->originalEnd + (start - change->foldedEnd);
}

qsizetype FoldedText::originalEnd(qsizetype start, qsizetype end) const
{
    if (end <= start)
        return originalStart(start);
    const Change* change = changeAtOrBefore(end - 1);
    if (change && end - 1 < change->foldedEnd)
        return change->originalEnd;
    return originalStart(end - 1) + 1;
}

bool FoldedText::isFolded(qsizetype pos) const
{
    const Change* change = changeAtOrBefore(pos);
    return change && pos < change->foldedEnd;
}

} // namespace qor
