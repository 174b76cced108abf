#include "encoding/sjis_text.h"

#include <algorithm>
#include <QList>
#include <vector>
#include <cstring>
#include <cstdint>
#include <array>
#include <atomic>

#include <QStringDecoder>
#include <QStringEncoder>

#include "story/sjis.h"

namespace qor {

namespace {

constexpr const char* Encoding = "windows-31j";

QString DecodeWithConverter(std::string_view bytes)
{
    QStringDecoder decoder(Encoding);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// What the converter makes of each single byte (index 0x00-0xFF) and each lead
// and trail byte pair (index lead * 256 + trail), asked once: the encoding
// keeps no state between characters, so a text decodes as its characters do.
// Irregular marks what decodes to no single character (a byte that starts none,
// an unassigned pair); a text holding one goes through the converter whole.
class DecodeTable {
public:
    static constexpr char16_t Irregular = 0xFFFF;  // a noncharacter: never a decoding

    static const DecodeTable& instance()
    {
        static const DecodeTable table;
        built_.store(true, std::memory_order_release);
        return table;
    }

    static bool built() { return built_.load(std::memory_order_acquire); }

    const char16_t* units() const { return units_.data(); }

private:
    DecodeTable()
        : units_(0x10000, Irregular)
    {
        std::vector<std::size_t> codes;
        std::string bytes;
        for (unsigned b = 0x00; b <= 0xFF; ++b) {
            if (!IsSjisLeadByte(static_cast<unsigned char>(b))) {
                codes.push_back(b);
                bytes += static_cast<char>(b);
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsSjisLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (IsSjisTrailByte(static_cast<unsigned char>(trail))) {
                    codes.push_back(lead * 256 + trail);
                    bytes += static_cast<char>(lead);
                    bytes += static_cast<char>(trail);
                }
            }
        }
        const QString all = DecodeWithConverter(bytes);
        std::size_t at = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::size_t length = codes[i] < 0x100 ? 1 : 2;
            // One unit per character as a rule; otherwise ask for each character alone.
            const QString one = static_cast<std::size_t>(all.size()) == codes.size()
                                        ? QString(all.at(static_cast<qsizetype>(i)))
                                        : DecodeWithConverter(std::string_view(bytes).substr(at, length));
            at += length;
            if (one.size() == 1 && one.at(0) != QChar::ReplacementCharacter)
                units_[codes[i]] = one.at(0).unicode();
        }
    }

    std::vector<char16_t> units_;
    static inline std::atomic<bool> built_{false};
};

// Building the table decodes every character once: more than the converter
// spends on a short text. Until a longer text has needed the table, short
// texts (such as the page entries and fields a window shows at its start) go
// through the converter, which decodes them the same.
constexpr std::size_t ShortTextBytes = 4096;

// Decodes through the table; false (and `text` unfinished) at anything irregular.
template <bool WithStarts>
bool DecodeRegular(std::string_view bytes, QString& text, std::vector<std::uint32_t>* unitStarts)
{
    const char16_t* table = DecodeTable::instance().units();
    text.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char c = in[pos];
        std::size_t index = c;
        std::size_t length = 1;
        if (IsSjisLeadByte(c)) {
            if (pos + 1 == size || !IsSjisTrailByte(in[pos + 1]))
                return false;
            index = c * 256u + in[pos + 1];
            length = 2;
        }
        const char16_t unit = table[index];
        if (unit == DecodeTable::Irregular)
            return false;
        if constexpr (WithStarts)
            unitStarts->push_back(static_cast<std::uint32_t>(pos));
        out[units++] = unit;
        pos += length;
    }
    text.resize(static_cast<qsizetype>(units));
    return true;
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
    if (bytes.size() < ShortTextBytes && !DecodeTable::built())
        return DecodeWithConverter(bytes);
    QString text;
    if (DecodeRegular<false>(bytes, text, nullptr))
        return text;
    return DecodeWithConverter(bytes);
}

QString DecodeSjis(std::string_view bytes, std::vector<std::uint32_t>& unitStarts)
{
    unitStarts.clear();
    unitStarts.reserve(bytes.size() + 1);
    QString text;
    if (DecodeRegular<true>(bytes, text, &unitStarts)) {
        unitStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
        return text;
    }
    unitStarts.clear();
    for (std::size_t pos = 0; pos < bytes.size(); pos += SjisCharLength(bytes, pos))
        unitStarts.push_back(static_cast<std::uint32_t>(pos));
    text = DecodeWithConverter(bytes);
    if (static_cast<std::size_t>(text.size()) != unitStarts.size()) {
        // Rare path: bytes that are no Shift_JIS character; decode one character at a time.
        std::vector<std::uint32_t> charStarts;
        charStarts.swap(unitStarts);
        charStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
        text.clear();
        for (std::size_t c = 0; c + 1 < charStarts.size(); ++c) {
            const QString one = DecodeWithConverter(
                    std::string_view(bytes).substr(charStarts[c], charStarts[c + 1] - charStarts[c]));
            text += one;
            unitStarts.insert(unitStarts.end(), static_cast<std::size_t>(one.size()), charStarts[c]);
        }
    }
    unitStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    return text;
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

std::string Utf8ToSjisWithReferences(std::string_view utf8)
{
    return EncodeSjis(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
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
