#include "encoding/sjis_text.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

#include "story/sjis.h"

namespace qor {

namespace {

constexpr const char* Encoding = "windows-31j";

// Shift_JIS (Windows-31J) keeps ASCII as it is: plain ASCII needs no converter.
bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString DecodeSjis(std::string_view bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(Encoding);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string DecodeSjisToUtf8(std::string_view bytes)
{
    return DecodeSjis(bytes).toStdString();
}

QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    unitStarts.clear();
    unitStarts.reserve(bytes.size() + 1);
    for (std::size_t pos = 0; pos < bytes.size(); pos += SjisCharLength(bytes, pos))
        unitStarts.push_back(static_cast<std::uint32_t>(pos));
    QString text = DecodeSjis(bytes);
    if (static_cast<std::size_t>(text.size()) != unitStarts.size()) {
        // Rare path: bytes that are no Shift_JIS character; decode one character at a time.
        std::vector<std::uint32_t> charStarts;
        charStarts.swap(unitStarts);
        charStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
        text.clear();
        for (std::size_t c = 0; c + 1 < charStarts.size(); ++c) {
            QStringDecoder single(Encoding);
            const QString one = single.decode(
                    QByteArrayView(bytes.data() + charStarts[c], static_cast<qsizetype>(charStarts[c + 1] - charStarts[c])));
            text += one;
            unitStarts.insert(unitStarts.end(), static_cast<std::size_t>(one.size()), charStarts[c]);
        }
    }
    unitStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    return text;
}

std::string EncodeSjis(const QString& text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1().toStdString();
    QStringEncoder encoder(Encoding);
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError())
        return whole.toStdString();

    // Rare path: find the characters without a Shift_JIS form one by one.
    std::string out;
    out.reserve(static_cast<std::size_t>(whole.size()) + 16);
    for (qsizetype i = 0; i < text.size();) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
            ++i;
            continue;
        }
        // A fresh encoder each time: an encoder's error state does not reset.
        QStringEncoder single(Encoding);
        const QByteArray one = single.encode(QStringView(text).mid(i, length));
        if (single.hasError() || one.isEmpty())
            out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
        else
            out.append(one.constData(), static_cast<std::size_t>(one.size()));
        i += length;
    }
    return out;
}

} // namespace qor
