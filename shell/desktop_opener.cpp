#include "shell/desktop_opener.h"

#include <stdexcept>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qor {

void DesktopOpener::Open(const std::string& path)
{
    // The desktop says false when it has no program to hand the page to (no
    // launcher, no browser); the caller tells the author where the page is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
        throw std::runtime_error("no program opens " + path);
}

} // namespace qor
