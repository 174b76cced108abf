/*
 * Converts between QString and Windows Shift_JIS bytes with Qt's "windows-31j" codec. Decoding is
 * a single call. Encoding first tries the whole text; only when the encoder reports an error does
 * it go character by character. Each character without a Shift_JIS form is then written as a
 * decimal numeric reference.
 */
#include "editor/sjis_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qor {

namespace {

constexpr const char* Encoding = "windows-31j";

} // namespace

QString DecodeSjis(std::string_view bytes)
{
    QStringDecoder decoder(Encoding);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string EncodeSjis(const QString& text)
{
    QStringEncoder encoder(Encoding);
    const QByteArray whole = encoder.encode(text);
    // The common case: every character had a form, so the whole result is used.
    if (!encoder.hasError())
        return whole.toStdString();

    // Rare path: find the characters without a Shift_JIS form one by one.
    std::string out;
    out.reserve(static_cast<std::size_t>(whole.size()) + 16);
    for (qsizetype i = 0; i < text.size();) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype length = 1;
        // A surrogate pair is read as one code point of two QChars; a lone surrogate is taken by
        // itself.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        // ASCII bytes are the same in Shift_JIS and are copied without an encoder.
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
