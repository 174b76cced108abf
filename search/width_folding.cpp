#include "search/width_folding.h"

#include <memory>

namespace qor {

namespace {

// A mark that compatibility normalisation joins to the character before it:
// combining marks and the half-width voiced sound marks (ﾞ, ﾟ).
bool JoinsPrevious(QChar c)
{
    return c.combiningClass() != 0 || c.unicode() == 0xFF9E || c.unicode() == 0xFF9F;
}

// The folding of one BMP character on its own, looked up once per character.
const QString& FoldedCharacter(char16_t c)
{
    struct Table {
        std::vector<QString> folded = std::vector<QString>(0x10000);
        std::vector<bool> known = std::vector<bool>(0x10000);
    };
    static const std::unique_ptr<Table> table = std::make_unique<Table>();
    if (!table->known[c]) {
        table->folded[c] = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        table->known[c] = true;
    }
    return table->folded[c];
}

} // namespace

FoldedText::FoldedText(const QString& text)
    : original_(text)
{
    folded_.reserve(text.size());
    from_.reserve(static_cast<std::size_t>(text.size()));
    to_.reserve(static_cast<std::size_t>(text.size()));
    bool changed = false;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i + 1;
        if (text.at(i).isHighSurrogate() && end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        while (end < text.size() && JoinsPrevious(text.at(end)))
            ++end;
        const QStringView original = QStringView(text).mid(i, end - i);
        QString folded;
        if (end - i == 1) {
            const char16_t c = text.at(i).unicode();
            if (c < 0x80) {
                folded_ += QChar(c);
                from_.push_back(i);
                to_.push_back(end);
                i = end;
                continue;
            }
            folded = FoldedCharacter(c);
        } else {
            folded = original.toString().normalized(QString::NormalizationForm_KC);
        }
        changed = changed || folded != original;
        folded_ += folded;
        from_.insert(from_.end(), static_cast<std::size_t>(folded.size()), i);
        to_.insert(to_.end(), static_cast<std::size_t>(folded.size()), end);
        i = end;
    }
    if (!changed) {
        from_.clear();
        to_.clear();
        from_.shrink_to_fit();
        to_.shrink_to_fit();
    }
}

qsizetype FoldedText::originalStart(qsizetype start) const
{
    if (from_.empty())
        return start;
    return start < folded_.size() ? from_[static_cast<std::size_t>(start)] : original_.size();
}

qsizetype FoldedText::originalEnd(qsizetype start, qsizetype end) const
{
    if (from_.empty())
        return end;
    if (end <= start)
        return originalStart(start);
    return to_[static_cast<std::size_t>(end - 1)];
}

bool FoldedText::isFolded(qsizetype pos) const
{
    if (from_.empty())
        return false;
    const auto p = static_cast<std::size_t>(pos);
    return to_[p] - from_[p] != 1 || original_.at(from_[p]) != folded_.at(pos);
}

} // namespace qor
