#include "editor/field_binding.h"

#include "encoding/sjis_text.h"
#include "story/stored_form.h"

namespace qor {

namespace {

QString MessageText(std::string_view stored)
{
    QString text = DecodeSjis(FromStoredForm(stored));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::string StoredMessage(const QString& text)
{
    return ToStoredForm(EncodeSjis(text));
}

QString LineText(std::string_view bytes)
{
    return DecodeSjis(bytes);
}

std::string LineBytes(const QString& text)
{
    return EncodeSjis(text);
}

} // namespace

FieldBinding FieldBinding::Line()
{
    return FieldBinding(&LineText, &LineBytes);
}

FieldBinding FieldBinding::Message()
{
    return FieldBinding(&MessageText, &StoredMessage);
}

QString FieldBinding::textFor(std::string bytes)
{
    bytes_ = std::move(bytes);
    shown_ = toText_(bytes_);
    return shown_;
}

const std::string& FieldBinding::bytesFor(const QString& text)
{
    if (text != shown_) {
        bytes_ = toBytes_(text);
        shown_ = text;
    }
    return bytes_;
}

} // namespace qor
