#pragma once
// Full-width/half-width folding for a search that ignores width: compatibility
// normalisation (NFKC) makes "ＡＢＣ" "ABC" and "ｶﾞ" "ガ", and changes lengths
// on the way, so the folded text keeps where each of its units came from.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class FoldedText {
public:
    // Throws std::runtime_error when the Unicode library cannot be loaded.
    explicit FoldedText(std::u16string_view text);

    const std::u16string& text() const { return folded_; }
    // The original range of the folded range [start, end); a range that
    // starts or ends inside what one original character became takes that
    // whole character.
    std::ptrdiff_t originalStart(std::ptrdiff_t start) const;
    std::ptrdiff_t originalEnd(std::ptrdiff_t start, std::ptrdiff_t end) const;
    // True when the folded unit at `pos` comes from a character that folding changed.
    bool isFolded(std::ptrdiff_t pos) const;

private:
    // A run of original characters that folding changed, and what it became.
    struct Change {
        std::ptrdiff_t folded;
        std::ptrdiff_t foldedEnd;
        std::ptrdiff_t original;
        std::ptrdiff_t originalEnd;
    };
    // The change that holds or comes last before the folded unit `pos`; nullptr when none does.
    const Change* changeAtOrBefore(std::ptrdiff_t pos) const;

    std::u16string folded_;
    std::vector<Change> changes_;  // in text order; few in most texts
};

} // namespace qor
