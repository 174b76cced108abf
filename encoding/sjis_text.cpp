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
    return QString::fromStdU16String(DecodeSjisToUtf16(bytes, unitStarts));
}

std::string EncodeSjis(const QString& text)
{
    return EncodeSjisFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

} // namespace qor
