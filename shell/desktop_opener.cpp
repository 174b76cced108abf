#include "shell/desktop_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qor {

void DesktopOpener::Open(const std::string& path)
{
    // Whether a program was found is not looked at: nothing opening is not an error.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace qor
