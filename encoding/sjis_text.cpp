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

std::string DecodeSjisToUtf8(std::string_view bytes, bool* undecodable)
{
    if (IsAscii(bytes)) {
        if (undecodable)
            *undecodable = false;
        return std::string(bytes);
    }
    // The converter turns a lead byte without its second byte into U+001A or
    // keeps it for a next call, without an error: such a byte is replaced here.
    QString text;
    bool failed = false;
    std::size_t runStart = 0;
    const auto decodeRun = [&](std::size_t end) {
        if (end == runStart)
            return;
        QStringDecoder decoder(Encoding);
        text += decoder.decode(QByteArrayView(bytes.data() + runStart, static_cast<qsizetype>(end - runStart)));
        failed = failed || decoder.hasError();
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = SjisCharLength(bytes, pos);
        if (length == 1 && IsSjisLeadByte(static_cast<unsigned char>(bytes[pos]))) {
            decodeRun(pos);
            text += QChar(QChar::ReplacementCharacter);
            failed = true;
            runStart = pos + 1;
        }
        pos += length;
    }
    decodeRun(pos);
    if (undecodable)
        *undecodable = failed;
    return text.toStdString();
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
