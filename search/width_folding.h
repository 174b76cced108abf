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
    // True when the folded unit at `pos` comes from a character that folding changed.
    bool isFolded(qsizetype pos) const;

private:
    // A run of original characters that folding changed, and what it became.
    struct Change {
        qsizetype folded;
        qsizetype foldedEnd;
        qsizetype original;
        qsizetype originalEnd;
    };
    // The change that holds or comes last before the folded unit `pos`; nullptr when none does.
    const Change* changeAtOrBefore(qsizetype pos) const;

    QString folded_;
    std::vector<Change> changes_;  // in text order; few in most texts
};

} // namespace qor
