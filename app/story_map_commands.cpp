// The Tools menu's story map.
#include "app/main_window.h"

namespace qor {

void MainWindow::StoryMapClick() {}

} // namespace qor
