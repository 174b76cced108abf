// The Tools menu's story map: one non-modal map window for the whole run,
// redrawn a moment after each edit and showing a clicked page in the editor.
#include "app/main_window.h"

#include "encoding/sjis_text.h"
#include "map/story_map_window.h"
#include "story/story_check.h"

namespace qor {

void MainWindow::onStoryMap()
{
    auto* map = findChild<StoryMapWindow*>(QStringLiteral("StoryMapWindow"), Qt::FindDirectChildrenOnly);
    if (!map) {
        map = new StoryMapWindow(
                [this] { return document_->story(); },
                // The map shows no images, so the check need not look for their files.
                [](const Story& story) {
                    return CheckStory(story, std::string(),
                                      [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
                },
                this);
        connect(map, &StoryMapWindow::pageChosen, this, &MainWindow::showPage);
        connect(document_, &StoryDocument::contentChanged, map, &StoryMapWindow::ScheduleRefresh);
    }
    // A hidden window draws when shown; a shown one is redrawn at once.
    const bool wasVisible = map->isVisible();
    map->show();
    if (wasVisible)
        map->Refresh();
    map->raise();
    map->activateWindow();
}

} // namespace qor
