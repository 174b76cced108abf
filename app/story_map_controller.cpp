#include "app/story_map_controller.h"

#include <QAction>

#include "app/make_action.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "map/story_map_window.h"
#include "story/story_check.h"

namespace qor {

StoryMapController::StoryMapController(StoryDocument& document, QWidget* window)
    : QObject(window),
      document_(document),
      window_(window),
      storyMapAction_(MakeAction(this, "storyMapAction", tr("ストーリーマップ"), QKeySequence(Qt::Key_F8)))
{
    connect(storyMapAction_, &QAction::triggered, this, &StoryMapController::onStoryMap);
}

void StoryMapController::onStoryMap()
{
    if (!map_) {
        map_ = new StoryMapWindow(
                [this] { return document_.story(); },
                // The map shows no images, so the check need not look for their files.
                [](const Story& story) {
                    return CheckStory(story, std::string(),
                                      [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
                },
                window_);
        connect(map_, &StoryMapWindow::pageChosen, this, &StoryMapController::pageChosen);
        connect(&document_, &StoryDocument::contentChanged, map_, &StoryMapWindow::ScheduleRefresh);
    }
    // A hidden window draws when shown; a shown one is redrawn at once.
    const bool wasVisible = map_->isVisible();
    map_->show();
    if (wasVisible)
        map_->Refresh();
    map_->raise();
    map_->activateWindow();
}

} // namespace qor
