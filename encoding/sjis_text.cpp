#include "encoding/sjis_text.h"

#include "encoding/sjis.h"

namespace qor {

QString DecodeSjis(std::string_view bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    const std::size_t units = DecodeSjisUnits(bytes, reinterpret_cast<char16_t*>(text.data()), nullptr,
                                              LoneLeadByte::Substitute);
    text.resize(static_cast<qsizetype>(units));
    return text;
}

QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    // A text ending in a lead byte has always been read a character at a
    // time, where a lead byte alone gives nothing; any other as a whole.
    const bool endsInLoneLead = !bytes.empty() && IsSjisLeadByte(static_cast<unsigned char>(bytes.back()))
                                && [&] {
                                       std::size_t pos = 0;
                                       while (pos + SjisCharLength(bytes, pos) < bytes.size())
                                           pos += SjisCharLength(bytes, pos);
                                       return SjisCharLength(bytes, pos) == 1;
                                   }();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    unitStarts.resize(bytes.size() + 1);
    const std::size_t units = DecodeSjisUnits(bytes, reinterpret_cast<char16_t*>(text.data()), unitStarts.data(),
                                              endsInLoneLead ? LoneLeadByte::Drop : LoneLeadByte::Substitute);
    text.resize(static_cast<qsizetype>(units));
    unitStarts.resize(units);
    unitStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    return text;
}

std::string EncodeSjis(const QString& text)
{
    return EncodeSjisFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

} // namespace qor
