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

// The text with each bidirectional control (U+202E, which shows what follows
// right to left, and the marks, embeddings and isolates like it) written out
// as "[U+202E]": a name shows the characters it holds in the order it holds
// them, so "photo\u202Egnp.exe" cannot pass for "photoexe.png". For file
// names in the recent list, the caption and every message box.
QString VisibleBidiControls(const QString& text);

} // namespace qor
