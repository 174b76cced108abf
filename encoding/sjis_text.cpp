/*
 * Converts story bytes to QString and back, reading the encoder's references on the way in. Bytes
 * that are all ASCII skip the table through fromLatin1. Others decode straight into the QString's
 * buffer, sized at one unit a byte (the most a byte can give), then shrunk to the units written.
 */
#include "encoding/sjis_text.h"

#include "encoding/shown_text.h"
#include "encoding/sjis.h"

namespace qor {

QString DecodeSjis(std::string_view bytes)
{
    QString text;
    if (IsAscii(bytes)) {
        text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } else {
        text = QString(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
        text.resize(static_cast<qsizetype>(DecodeSjisUnits(bytes, reinterpret_cast<char16_t*>(text.data()), nullptr,
                                                           LoneLeadByte::Substitute)));
    }
    // '&' and '#' are below 0x40 and never trail bytes, so without "&#" in the bytes the text
    // holds no reference and this pass is skipped.
    if (bytes.find("&#") != std::string_view::npos)
        text.resize(static_cast<qsizetype>(DecodeReferences(reinterpret_cast<char16_t*>(text.data()),
                                                            static_cast<std::size_t>(text.size()), nullptr)));
    return text;
}

QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    return QString::fromStdU16String(DecodeSjisShown(bytes, unitStarts));
}

std::string EncodeSjis(const QString& text)
{
    return EncodeSjisFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

} // namespace qor
