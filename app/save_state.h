#pragma once
// The status bar's line about the story's saved state.
#include <QDateTime>
#include <QString>

namespace qor {

// "保存済み" or "未保存の変更があります", then the time of the last save
// and, while there are changes, of the last recovery copy (each when known).
QString SaveStateText(bool modified, const QDateTime& lastSave, const QDateTime& lastCopy);

} // namespace qor
