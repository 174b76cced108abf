#pragma once
// Full-width/half-width folding for a search that ignores width: compatibility
// normalisation (NFKC) makes "ＡＢＣ" "ABC" and "ｶﾞ" "ガ", and changes lengths
// on the way, so the folded text keeps where each of its units came from.
#include <vector>

#include <QString>

namespace qor {

class FoldedText {
public:
    explicit FoldedText(const QString& text);

    const QString& text() const { return folded_; }
    // The original range of the folded range [start, end); a range that
    // starts or ends inside what one original character became takes that
    // whole character.
    qsizetype originalStart(qsizetype start) const;
    qsizetype originalEnd(qsizetype start, qsizetype end) const;
    // True when the folded unit at `pos` came from a character that folding changed.
    bool isFolded(qsizetype pos) const;

private:
    QString original_;
    QString folded_;
    // For each folded unit, the original range it came from; both empty when folding changed nothing.
    std::vector<qsizetype> from_;
    std::vector<qsizetype> to_;
};

} // namespace qor
