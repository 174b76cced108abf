#pragma once
// The Tools menu's story map: one non-modal map window for the whole run,
// redrawn a moment after each edit; a clicked page is shown in the editor.
#include <QObject>

class QAction;
class QWidget;

namespace qor {

class StoryDocument;
class StoryMapWindow;

class StoryMapController : public QObject {
    Q_OBJECT
public:
    // The map window is a window of its own that belongs to `window`.
    StoryMapController(StoryDocument& document, QWidget* window);

    QAction* storyMapAction() const { return storyMapAction_; }

signals:
    void pageChosen(int pageIndex);

private:
    void onStoryMap();

    StoryDocument& document_;
    QWidget* window_;
    StoryMapWindow* map_ = nullptr;
    QAction* storyMapAction_;
};

} // namespace qor
