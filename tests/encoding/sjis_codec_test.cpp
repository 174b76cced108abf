// The codec against Qt's code page 932 converter, which the window used
// before: every byte, every pair and every code point, both ways.
#include <gtest/gtest.h>

#include "encoding/sjis_codec.h"
#include "encoding/sjis_text.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>

namespace qor {
namespace {

constexpr const char* Encoding = "windows-31j";

struct Decoded {
    std::u16string units;
    bool error = false;
};

Decoded CodecDecode(std::string_view bytes)
{
    Decoded d;
    d.units.resize(bytes.size());
    d.units.resize(DecodeSjisUnits(bytes, d.units.data(), nullptr, LoneLeadByte::Substitute, &d.error));
    return d;
}

Decoded ConverterDecode(std::string_view bytes)
{
    QStringDecoder decoder(Encoding);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return {text.toStdU16String(), decoder.hasError()};
}

// What EncodeSjis has always made of a text: ASCII as it is; else the
// converter's bytes (which swap the controls 1A, 1C and 7F) or, where it
// fails, each character's bytes or reference. The wave dash and the double
// vertical line that Linux input methods type are written as ～ and ∥ are.
std::string ConverterEncode(QString text)
{
    text.replace(QChar(0x301C), QChar(0xFF5E)).replace(QChar(0x2016), QChar(0x2225));
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toStdString();
    QStringEncoder encoder(Encoding);
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError())
        return whole.toStdString();
    std::string out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, length);
        if (one[0].unicode() < 0x80) {
            out += static_cast<char>(one[0].unicode());
            ++i;
            continue;
        }
        QStringEncoder single(Encoding);
        const QByteArray bytes = single.encode(one);
        if (single.hasError() || bytes.isEmpty())
            out += "&#" + std::to_string(length == 2 ? QChar::surrogateToUcs4(one[0], one[1]) : one[0].unicode()) + ";";
        else
            out += bytes.toStdString();
        i += length;
    }
    return out;
}

TEST(SjisCodec, DecodesEverySingleByteAndEveryPairAsTheConverter)
{
    for (unsigned b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        const Decoded ours = CodecDecode(one);
        const Decoded theirs = ConverterDecode(one);
        EXPECT_EQ(ours.units, theirs.units) << std::hex << b;
        EXPECT_EQ(ours.error, theirs.error) << std::hex << b;
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const Decoded ours = CodecDecode(pair);
            const Decoded theirs = ConverterDecode(pair);
            ASSERT_EQ(ours.units, theirs.units) << std::hex << lead << " " << trail;
            ASSERT_EQ(ours.error, theirs.error) << std::hex << lead << " " << trail;
        }
    }
}

TEST(SjisCodec, EncodesEveryBmpCodePointAsTheConverterFromUtf16AndUtf8)
{
    QString mappable;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        const QString one(QChar(static_cast<char16_t>(cp)));
        const std::string expected = ConverterEncode(one);
        ASSERT_EQ(EncodeSjis(one), expected) << std::hex << static_cast<unsigned>(cp);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        // As Qt reads the UTF-8, which drops a byte order mark at the start.
        const QByteArray utf8 = one.toUtf8();
        ASSERT_EQ(EncodeSjisFromUtf8(utf8.toStdString()), ConverterEncode(QString::fromUtf8(utf8)))
            << std::hex << static_cast<unsigned>(cp);
        if (expected.find("&#") == std::string::npos)
            mappable += one;
    }
    // Whole texts: all characters with a form at once, and with one without.
    EXPECT_EQ(EncodeSjis(mappable), ConverterEncode(mappable));
    const QString withEmoji = mappable.left(3000) + QString::fromUtf8("\xF0\x9F\x98\x80") + mappable.mid(3000);
    EXPECT_EQ(EncodeSjis(withEmoji), ConverterEncode(withEmoji));
}

TEST(SjisCodec, WritesSupplementaryCodePointsAsReferences)
{
    for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x3FF) {
        const QString one = QString::fromUcs4(&cp, 1);
        const std::string reference = "&#" + std::to_string(static_cast<unsigned>(cp)) + ";";
        ASSERT_EQ(ConverterEncode(one), reference);
        ASSERT_EQ(EncodeSjis(one), reference);
        ASSERT_EQ(EncodeSjisFromUtf8(one.toUtf8().toStdString()), reference);
    }
}

TEST(SjisCodec, UnpairedSurrogatesComeOutAsTheConverterMakesThem)
{
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    const QString cases[] = {
        QString("a") + high,                         // waits for its pair: dropped
        QString("a") + high + "b",
        QString("a") + low,
        QString(low) + high,
        QString::fromUtf8("\xC3\xA9") + high,       // a reference before it: it is one too
        QString(high) + low + high,
    };
    for (const QString& text : cases)
        EXPECT_EQ(EncodeSjis(text), ConverterEncode(text)) << text.size();
}

TEST(SjisCodec, MalformedUtf8BecomesReplacementReferencesAsQtReadsIt)
{
    const struct {
        std::string utf8;
        std::string sjis;
    } cases[] = {
        {"a\xFF" "b", "a&#65533;b"},
        {"\xE3\x81", "&#65533;&#65533;"},                 // cut short
        {"\xC0\xAF", "&#65533;&#65533;"},                 // overlong '/'
        {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},     // a surrogate
        {"\xE3\x81\x82\xF4\x90\x80\x80", "\x82\xA0&#65533;&#65533;&#65533;&#65533;"},  // past U+10FFFF
        {"\xEF\xBB\xBF" "a", "a"},                        // a byte order mark at the start is dropped,
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a", "&#65279;a"},    // only one,
        {"a\xEF\xBB\xBF", "a&#65279;"},                   // and elsewhere it is a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeSjisFromUtf8(c.utf8), c.sjis) << c.utf8;
        EXPECT_EQ(Utf8ToSjisWithReferences(c.utf8), c.sjis) << c.utf8;
        EXPECT_EQ(EncodeSjis(QString::fromStdString(c.utf8)), c.sjis) << c.utf8;
    }
}

} // namespace
} // namespace qor
