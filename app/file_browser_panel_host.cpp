// The file-browser panel inside the panel frame: a folder drop-down and a file list.
#include "app/main_window.h"

#include <exception>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QListView>

#include "app/frame_layout.h"
#include "app/window_scale.h"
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
    fileBrowserPanel = new FileBrowserPanel(panelFrame, std::move(open), seams_.folderChooser);
    fileBrowserPanel->setObjectName(QStringLiteral("fileBrowserPanel"));
    auto* column = new QVBoxLayout(panelFrame);
    SetMarginsFromEdges(column, panelFrame, {7, 8, 9, 8});
    column->setSpacing(8);
    fileBrowserPanel->folderBox->setFixedHeight(Scaled(24));
    column->addWidget(fileBrowserPanel->folderBox);
    column->addWidget(fileBrowserPanel->fileList, 1);
}

} // namespace qor
