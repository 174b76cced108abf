// The file-browser panel inside the panel frame: a folder drop-down and a file list.
#include "app/main_window.h"

#include <exception>

#include <QComboBox>
#include <QListView>

#include "editor/file_browser_panel.h"
#include "shell/document_opener.h"

namespace qor {

void MainWindow::createFileBrowserPanel()
{
    // Lives as long as the window; it opens files and asks for folders through the window's seams.
    FileBrowserPanel::FileOpener open;
    if (seams_.opener)
        open = [this](const QString& path) {
            seams_.opener->Open(path.toStdString(), [this](const std::string& reason) { showErrorBox(reason); });
        };
    fileBrowserPanel = new FileBrowserPanel(centralWidget(), std::move(open), seams_.folderChooser);
    fileBrowserPanel->setObjectName(QStringLiteral("fileBrowserPanel"));
    fileBrowserPanel->folderBox->setGeometry(686, 16, 311, 24);
    fileBrowserPanel->fileList->setGeometry(685, 48, 313, 481);
}

} // namespace qor
