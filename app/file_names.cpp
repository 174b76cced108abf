/*
 * Converts file names between raw bytes and QString without losing bytes that are not UTF-8.
 * FileNameText decodes each valid UTF-8 character normally and turns every other byte into one
 * escape unit. FileNameBytes converts the runs between escape units back as UTF-8 and writes each
 * escape unit as its byte again. VisibleBidiControls is separate from this conversion and only
 * changes how a name is displayed.
 */
#include "app/file_names.h"

#include <algorithm>

#include <QStringDecoder>

namespace qor {

namespace {

// Escaped bytes are always 0x80..0xFF, because a byte below 0x80 is a valid character on its own.
// They therefore map to U+DC80..U+DCFF, lone low surrogates that valid UTF-8 never decodes to.
constexpr char16_t EscapeBase = 0xDC00;

// Length of the valid UTF-8 character at `at`, or 0.
std::size_t Utf8CharLength(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 can only begin overlong two-byte forms, so they fall to the reject branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, which is below least[3] = 0x800, so it is rejected as overlong. ED A0
    // 80 decodes to 0xD800, a surrogate, and is also rejected.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString VisibleBidiControls(const QString& text)
{
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    };
    // Text without any control is returned unchanged, so no copy is built.
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (isControl(c))
            shown += QStringLiteral("[U+") + QString::number(c.unicode(), 16).toUpper() + QLatin1Char(']');
        else
            shown += c;
    }
    return shown;
}

QString FileNameText(const std::string& bytes)
{
    QString text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8CharLength(bytes, at);
        if (length == 0) {
            // A Shift_JIS lead byte 0x82 becomes U+DC82.
            text.append(QChar(EscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            text.append(QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length)));
            at += length;
        }
    }
    return text;
}

std::string FileNameBytes(const QString& text)
{
    std::string bytes;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        bytes += text.mid(start, end - start).toStdString();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Units outside this range stay in the current run and go through the UTF-8 conversion
        // with it.
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            flush(i);
            bytes += static_cast<char>(unit - EscapeBase);
            start = i + 1;
        }
    }
    // This writes the run after the last escape, or the whole text when there was none.
    flush(text.size());
    return bytes;
}

} // namespace qor
