/*
 * Folds a text under NFKC for matching that ignores width, and keeps where each folded piece came
 * from. The constructor walks the text one cluster at a time (a character, a surrogate pair kept
 * whole, plus any marks that join it), normalises each through ICU, and records a Change only
 * where the result differs. Unchanged stretches are copied in only once a change is found. The
 * mapping methods binary-search the ordered changes to turn folded positions back into original
 * ones.
 */
#include "search/width_folding.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "search/unicode_functions.h"

namespace qor {

namespace {

// Compatibility normalisation (NFKC) of a piece of text.
std::u16string Normalized(std::u16string_view text)
{
    const UnicodeFunctions& icu = Icu();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = icu.unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status))
        throw std::runtime_error("the Unicode library has no NFKC data");
    // A character becomes at most 18 under NFKC; most texts stay their size.
    std::u16string out(text.size() * 2 + 16, u'\0');
    // The first try uses a guessed buffer, which most texts fit.
    int32_t length = icu.unorm2_normalize(nfkc, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &status);
    // On overflow ICU reports the needed length, so a second call with exactly that size fits. The
    // status must be reset first, since ICU calls do nothing when given a failing status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(static_cast<std::size_t>(length));
        length = icu.unorm2_normalize(nfkc, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                      static_cast<int32_t>(out.size()), &status);
    }
    if (U_FAILURE(status))
        throw std::runtime_error("the Unicode library cannot normalise a text");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// A mark that compatibility normalisation joins to the character before it:
// combining marks and the half-width voiced sound marks (ﾞ, ﾟ).
bool JoinsPrevious(char16_t c)
{
    // No character below U+0300 has a nonzero combining class, so the ICU call is skipped there. ﾞ
    // and ﾟ are named because they have class 0.
    return c >= 0x300 && (Icu().u_getCombiningClass(c) != 0 || c == 0xFF9E || c == 0xFF9F);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The folding of one BMP character on its own, worked out once per character;
// nullptr for a character that folding keeps.
const std::u16string* FoldedCharacter(char16_t c)
{
    struct Table {
        std::vector<std::unique_ptr<std::u16string>> folded = std::vector<std::unique_ptr<std::u16string>>(0x10000);
        std::vector<bool> known = std::vector<bool>(0x10000);
    };
    // One slot per BMP unit. `known` makes each unit go to ICU at most once, and only results that
    // differ are stored, so nullptr means kept.
    static const std::unique_ptr<Table> table = std::make_unique<Table>();
    if (!table->known[c]) {
        const std::u16string one(1, c);
        std::u16string folded = Normalized(one);
        if (folded != one)
            table->folded[c] = std::make_unique<std::u16string>(std::move(folded));
        table->known[c] = true;
    }
    return table->folded[c].get();
}

} // namespace

FoldedText::FoldedText(std::u16string_view text)
{
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    std::ptrdiff_t copied = 0;  // original units up to here are in folded_ or stand unchanged before the first change
    for (std::ptrdiff_t i = 0; i < size;) {
        const char16_t c = text[i];
        std::ptrdiff_t end = i + 1;
        // A lone surrogate stays a cluster of one unit.
        if (IsHighSurrogate(c) && end < size && IsLowSurrogate(text[end]))
            ++end;
        // The marks go with their base, so "ｶﾞ" reaches ICU as one piece and becomes "ガ".
        while (end < size && JoinsPrevious(text[end]))
            ++end;
        std::u16string folded;
        if (end - i == 1) {
            // ASCII never changes under NFKC, so it skips the table.
            const std::u16string* one = c < 0x80 ? nullptr : FoldedCharacter(c);
            if (!one) {
                i = end;
                continue;
            }
            folded = *one;
        } else {
            const std::u16string_view original = text.substr(i, end - i);
            // A longer cluster is normalised whole, since a mark's fold depends on its base.
            folded = Normalized(original);
            if (folded == original) {
                i = end;
                continue;
            }
        }
        // A text with no change is copied whole at the end instead.
        if (changes_.empty())
            folded_.reserve(text.size() + 16);
        folded_ += text.substr(copied, i - copied);
        const auto at = static_cast<std::ptrdiff_t>(folded_.size());
        // For "ｶﾞx" the change is {0, 1, 0, 2}: folded unit 0 came from original units 0 and 1.
        changes_.push_back({at, at + static_cast<std::ptrdiff_t>(folded.size()), i, end});
        folded_ += folded;
        copied = end;
        i = end;
    }
    if (changes_.empty())
        folded_ = text;
    else
        folded_ += text.substr(copied);
}

const FoldedText::Change* FoldedText::changeAtOrBefore(std::ptrdiff_t pos) const
{
    // This finds the first change that starts after `pos`; the one before it is the answer.
    auto after = std::upper_bound(changes_.begin(), changes_.end(), pos,
                                  [](std::ptrdiff_t p, const Change& change) { return p < change.folded; });
    return after == changes_.begin() ? nullptr : &*std::prev(after);
}

std::ptrdiff_t FoldedText::originalStart(std::ptrdiff_t start) const
{
    const Change* change = changeAtOrBefore(start);
    if (!change)
        return start;
    if (start < change->foldedEnd)
        return change->original;
    // Past a change, the units are unchanged, so the offset carries over. In "ｶﾞx", folded 1 maps
    // to original 2.
    return change->originalEnd + (start - change->foldedEnd);
}

std::ptrdiff_t FoldedText::originalEnd(std::ptrdiff_t start, std::ptrdiff_t end) const
{
    // An empty range maps to its start.
    if (end <= start)
        return originalStart(start);
    // The last unit of the range decides. Inside a change, the range takes the whole original
    // cluster: in "ｶﾞx", originalEnd(0, 1) is 2.
    const Change* change = changeAtOrBefore(end - 1);
    if (change && end - 1 < change->foldedEnd)
        return change->originalEnd;
    return originalStart(end - 1) + 1;
}

bool FoldedText::isFolded(std::ptrdiff_t pos) const
{
    const Change* change = changeAtOrBefore(pos);
    return change && pos < change->foldedEnd;
}

} // namespace qor
