#pragma once
// Qt's own texts (file dialogs, the edit boxes' context menus) in Japanese,
// like the rest of the window, whatever the desktop's language is.

class QTranslator;

namespace qor {

// Installs Qt's Japanese translations into the running application and
// returns them (owned by the application); nullptr when they are not
// installed, and Qt's texts then stay English.
QTranslator* InstallQtJapanese();

} // namespace qor
