// QOR Maker: the window program.
#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_icon.h"
#include "app/file_names.h"
#include "app/main_window.h"
#include "app/window_language.h"
#include "app/qt_interaction.h"
#include "editor/recovery_copy.h"
#include "app/window_style.h"
#include "app/window_scale.h"
#include "shell/desktop_opener.h"
#include "shell/desktop_registration.h"
#include "version.h"

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("qor-maker %s\n", std::string(qor::ProgramVersion).c_str());
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: qor-maker [STORY.qor]\n\n"
                    "Opens the story file in the QOR Maker window, or a new story without one.\n"
                    "  --help     show this text\n"
                    "  --version  show the version\n");
        return 0;
    }
    QApplication app(argc, argv);
    // The display name follows the application name; setting it on its own
    // would make the desktop append it to the window caption.
    QApplication::setApplicationName(QStringLiteral("QOR Maker"));
    QApplication::setWindowIcon(qor::AppIcon());
    // The window grows with the desktop's font, read before the window's own replaces it.
    qor::UseDesktopFont(QApplication::font());
    // Menus and dialogs in the window's font: a second face (the desktop's
    // default, which the edit boxes would also load when made) costs start-up
    // time and memory, and the Japanese texts come from IPAPGothic either way.
    QApplication::setFont(qor::LayoutFont(12));
    qor::UseWindowStyle();
    const qor::WindowTranslation translation(qor::ChosenLanguage(qor::SavedLanguageChoice(QString())));

    qor::QtInteraction interaction(nullptr, qor::FileDialogs::Desktop);
    qor::DesktopOpener opener;
    const auto registrar = qor::MakeDesktopRegistrar(QApplication::applicationFilePath().toStdString(),
                                                     qor::CacheRefresh::Background);

    qor::WindowSeams seams;
    seams.interaction = &interaction;
    seams.opener = &opener;
    seams.registrar = registrar.get();
    seams.programFolder = QApplication::applicationDirPath().toStdString();
    seams.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
    // From argv itself: Qt's own list loses the bytes of a name that is no UTF-8.
    for (int i = 1; i < argc; ++i)
        seams.arguments.append(qor::FileNameText(argv[i]));
    seams.recoveryFolder = qor::DefaultRecoveryFolder();
    seams.finishStartWhenShown = true;

    qor::MainWindow window(seams);
    interaction.setOwner(&window);
    window.show();
    return app.exec();
}
