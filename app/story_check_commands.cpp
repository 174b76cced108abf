// The Tools menu's story check and the preview from the shown page.
#include "app/main_window.h"

namespace qor {

void MainWindow::StoryCheckClick() {}
void MainWindow::PreviewFromPageClick() {}

} // namespace qor
