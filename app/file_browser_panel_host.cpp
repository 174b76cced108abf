// The file-browser panel inside the frame Bevel7: a folder drop-down and a file list.
#include "app/main_window.h"

#include <QComboBox>
#include <QListView>

#include "editor/file_browser_panel.h"

namespace qor {

void MainWindow::createFileBrowserPanel()
{
    // Lives as long as the window; the desktop's opener and folder dialog are its defaults.
    auto* panel = new FileBrowserPanel(centralWidget());
    panel->setObjectName(QStringLiteral("FileBrowserPanel"));
    panel->ShellComboBox1->setGeometry(686, 16, 311, 24);
    panel->ShellListView1->setGeometry(685, 48, 313, 481);
    ShellComboBox1 = panel->ShellComboBox1;
    ShellListView1 = panel->ShellListView1;
}

} // namespace qor
