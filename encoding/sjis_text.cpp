#include "encoding/sjis_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QList>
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

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// One character's UTF-8, or length 0 when the character does not come back the same.
struct Utf8Char {
    std::uint8_t length = 0;
    char bytes[3] = {};
};

// Every character of Shift_JIS as the converter decodes it, kept only where
// encoding it back gives the same bytes. Shift_JIS is stateless, so a text
// converts character by character exactly as it converts whole. Filled with
// one decode and one encode of all characters, each on a line of its own (a
// line break is never a second byte, so a bad pair cannot swallow the next).
class ExactTable {
public:
    ExactTable()
    {
        std::vector<unsigned> codes;
        for (unsigned c = 0; c < 0x100; ++c) {
            if (c != '\n' && !IsLeadByte(static_cast<unsigned char>(c)))
                codes.push_back(c);
        }
        for (unsigned lead = 0; lead < 0x100; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail != 0x7F)
                    codes.push_back(lead << 8 | trail);
            }
        }
        QByteArray all;
        for (const unsigned code : codes) {
            if (code > 0xFF)
                all += static_cast<char>(code >> 8);
            all += static_cast<char>(code & 0xFF);
            all += '\n';
        }
        QStringDecoder decoder(Encoding);
        const QString text = decoder.decode(all);
        QStringEncoder encoder(Encoding);
        const QByteArray back = encoder.encode(text);
        const QList<QStringView> decodedLines = QStringView(text).split(u'\n');
        const QList<QByteArray> backLines = back.split('\n');
        if (decodedLines.size() != static_cast<qsizetype>(codes.size()) + 1 || backLines.size() != decodedLines.size())
            return;  // no table: every text takes the converter's own way
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const unsigned code = codes[i];
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const QByteArrayView expected = code > 0xFF ? QByteArrayView(pair, 2) : QByteArrayView(pair + 1, 1);
            // U+FFFD is the converter's sign of a byte it could not read, whatever it encodes back to.
            if (backLines[static_cast<qsizetype>(i)] != expected || decodedLines[static_cast<qsizetype>(i)] == u"\uFFFD")
                continue;
            const QByteArray utf8 = decodedLines[static_cast<qsizetype>(i)].toUtf8();
            if (utf8.isEmpty() || utf8.size() > 3)
                continue;
            Utf8Char& entry = code > 0xFF ? pairs_[code - 0x8000] : singles_[code];
            entry.length = static_cast<std::uint8_t>(utf8.size());
            std::copy(utf8.begin(), utf8.end(), entry.bytes);
        }
        singles_['\n'] = Utf8Char{1, {'\n'}};
        ready_ = true;
    }

    bool Append(std::string_view sjis, std::string& utf8) const
    {
        if (!ready_)
            return false;
        const std::size_t start = utf8.size();
        // Three bytes of UTF-8 at most for one byte (a half-width kana) of Shift_JIS.
        utf8.resize(start + sjis.size() * 3);
        char* out = utf8.data() + start;
        const auto* in = reinterpret_cast<const unsigned char*>(sjis.data());
        const auto* end = in + sjis.size();
        while (in < end) {
            const Utf8Char* entry = nullptr;
            if (IsLeadByte(*in)) {
                if (in + 1 == end)
                    break;
                entry = &pairs_[(in[0] << 8 | in[1]) - 0x8000];
                in += 2;
            } else {
                entry = &singles_[*in];
                in += 1;
            }
            if (entry->length == 0) {
                in = nullptr;
                break;
            }
            std::memcpy(out, entry->bytes, 3);
            out += entry->length;
        }
        if (in != end) {
            utf8.resize(start);
            return false;
        }
        utf8.resize(static_cast<std::size_t>(out - utf8.data()));
        return true;
    }

private:
    bool ready_ = false;
    std::array<Utf8Char, 0x100> singles_{};
    std::array<Utf8Char, 0x8000> pairs_{};  // lead bytes are 0x81 and above: code - 0x8000
};

} // namespace

bool AppendSjisAsUtf8Exact(std::string_view sjis, std::string& utf8)
{
    if (IsAscii(sjis)) {
        utf8.append(sjis);
        return true;
    }
    static const ExactTable table;
    return table.Append(sjis, utf8);
}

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
