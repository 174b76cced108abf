#pragma once
// The window's seams for a real-window test or tool: the given doubles, and
// the program, cache and start folders and the settings inside `home`.
#include <QTemporaryDir>

#include "app/main_window.h"

namespace qor::testing {

inline WindowSeams SeamsIn(const QTemporaryDir& home, Interaction& interaction, DocumentOpener& opener,
                           FileTypeRegistrar& registrar)
{
    WindowSeams seams;
    seams.interaction = &interaction;
    seams.opener = &opener;
    seams.registrar = &registrar;
    seams.programFolder = home.path().toStdString();
    seams.cacheFolder = home.filePath(QStringLiteral("cache")).toStdString();
    seams.startFolder = home.path().toStdString();
    seams.settingsFile = home.filePath(QStringLiteral("settings.ini"));
    return seams;
}

} // namespace qor::testing
