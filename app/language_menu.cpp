/*
 * Builds the language submenu as three checkable actions in one exclusive group, with the saved
 * choice checked at the start. Choosing another language writes it to the settings file and tells
 * the author that it takes effect at the next start, because the window's texts are fixed when it
 * is made.
 */
#include "app/language_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "app/interaction.h"
#include "app/make_action.h"
#include "app/window_language.h"

namespace qor {

QMenu* MakeLanguageMenu(QWidget* parent, Interaction& interaction, const QString& settingsFile)
{
    // Written in both languages, not translated: whoever cannot read the
    // window's language still finds the way back.
    auto* menu = new QMenu(QStringLiteral("言語 / Language"), parent);
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(menu);
    const LanguageChoice saved = SavedLanguageChoice(settingsFile);
    const struct {
        const char* name;
        QString caption;
        LanguageChoice choice;
    } items[] = {
            {"japaneseAction", QStringLiteral("日本語"), LanguageChoice::Japanese},
            {"englishAction", QStringLiteral("English"), LanguageChoice::English},
            {"systemLanguageAction", QStringLiteral("システムの設定に従う / Follow the system"), LanguageChoice::System},
    };
    for (const auto& item : items) {
        QAction* action = MakeAction(menu, item.name, item.caption);
        action->setCheckable(true);
        action->setChecked(item.choice == saved);
        group->addAction(action);
        menu->addAction(action);
        const LanguageChoice choice = item.choice;
        // The interaction is captured by reference and must outlive the menu; the file name and
        // choice are copied, since the parameters and the local items array end with this
        // function.
        QObject::connect(action, &QAction::triggered, menu, [&interaction, settingsFile, choice] {
            // This reads the file again, so choosing the language already saved shows no message.
            if (choice == SavedLanguageChoice(settingsFile))
                return;
            SaveLanguageChoice(settingsFile, choice);
            // The texts are made when the window is; a restart makes them anew.
            interaction.ShowMessage(QStringLiteral("言語の変更は次に QOR Maker を起動したときに反映されます。\n\n"
                                                   "The new language applies the next time QOR Maker starts."));
        });
    }
    return menu;
}

} // namespace qor
