#pragma once
// The program's icon, drawn rather than shipped so the program needs no image files.
#include <QIcon>

namespace qor {

QIcon AppIcon();

} // namespace qor
