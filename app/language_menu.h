#pragma once
// The Help menu's "言語 / Language" submenu: Japanese, English or the
// system's language, remembered for the next start.
#include <QString>

class QMenu;
class QWidget;

namespace qor {

class Interaction;

QMenu* MakeLanguageMenu(QWidget* parent, Interaction& interaction, const QString& settingsFile);

} // namespace qor
