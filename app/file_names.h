#pragma once
// File names as the window carries them. Names are bytes to the file system;
// one that is no UTF-8 (a Shift_JIS name from an old archive) would lose its
// bytes in Qt's own conversion, so each byte that is no part of a UTF-8
// character travels as U+DC80 + (byte - 0x80) and becomes that byte again.
#include <string>

#include <QString>

namespace qor {

QString FileNameText(const std::string& bytes);
std::string FileNameBytes(const QString& text);

} // namespace qor
