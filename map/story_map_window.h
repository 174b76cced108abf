#pragma once
// The story map window: the laid-out map in a view that zooms (Ctrl+wheel,
// + and -) and pans (drag); a click on a page's box asks to show that page.
// It redraws a moment after the last edit, so typing never waits for it.
#include <functional>
#include <vector>

#include <QGraphicsView>
#include <QWidget>

#include "map/story_map.h"
#include "story/story.h"
#include "story/story_check.h"

class QGraphicsScene;
class QLabel;
class QTimer;

namespace qor {

class StoryMapView : public QGraphicsView {
    Q_OBJECT

public:
    explicit StoryMapView(QGraphicsScene* scene, QWidget* parent = nullptr);
    void zoomBy(double factor);

signals:
    // Page number of the box clicked (a missing page's too; never the end node).
    void pageClicked(int pageNumber);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressAt_;
};

class StoryMapWindow : public QWidget {
    Q_OBJECT

public:
    using StorySource = std::function<Story()>;
    using StoryChecker = std::function<std::vector<Finding>(const Story&)>;

    StoryMapWindow(StorySource story, StoryChecker check, QWidget* parent = nullptr);

    // Time from the last edit to the redraw.
    static constexpr int RedrawDelayMs = 300;

    const StoryMap& shownMap() const { return map_; }

public slots:
    // Lays out and draws the story as it is now.
    void Refresh();
    // Redraws RedrawDelayMs after the last call; a hidden window redraws when shown.
    void ScheduleRefresh();

signals:
    // Page index (0..98) of a clicked page box.
    void pageChosen(int pageIndex);

public:
    QGraphicsScene* Scene = nullptr;
    StoryMapView* View = nullptr;
    QLabel* Legend = nullptr;
    QTimer* RedrawTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    StorySource story_;
    StoryChecker check_;
    StoryMap map_;
    bool stale_ = true;
    bool fitted_ = false;
};

} // namespace qor
