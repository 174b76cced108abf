#pragma once
// The story map: the laid-out map in a view that zooms (Ctrl+wheel,
// + and -, Ctrl+0 fits) and pans (drag on empty space), and a second way to
// edit the story's links. A click on a page's box asks to show that page. A
// drag from a page's box onto another asks for a link between them (its text
// typed in place), onto empty space for a new page; an arrow's head dragged
// onto a page leads the link (or timer) there; Delete removes the chosen
// arrow or page; a double-click on empty space asks for a new page. The view
// only asks: the window's owner makes each edit a step of the story's history.
// It redraws a moment after the last edit, so typing never waits for it.
#include <functional>
#include <optional>
#include <vector>

#include <QGraphicsView>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "map/map_layout.h"
#include "map/story_map.h"
#include "story/story.h"
#include "story/story_check.h"

class QGraphicsScene;
class QGraphicsItem;
class QLabel;

class QCheckBox;
class QPushButton;
class QTimer;

namespace qor {

// What the view shows chosen: a page's box, or an arrow (the link `slot`
// 0..4 or the timer, -1, of page `page`).
struct MapChoice {
    int page = 0;  // page number; 0: nothing chosen
    std::optional<int> slot;  // none: the page itself
    bool operator==(const MapChoice&) const = default;
};

class StoryMapView : public QGraphicsView {
    Q_OBJECT

public:
    explicit StoryMapView(QGraphicsScene* scene, QWidget* parent = nullptr);
    void zoomBy(double factor);
    // The map and geometry drawn in the scene (the window keeps both).
    void setShown(const StoryMap* map, const MapGeometry* geometry);
    // Fits the whole story into the view.
    void fitStory();

    const MapChoice& choice() const { return choice_; }
    void choose(const MapChoice& choice);
    // The page shown in the editor (framed on the map) and the pages the
    // find window matches (marked); page numbers.
    void setCurrentPage(int pageNumber);
    void setMarkedPages(const QList<int>& pageNumbers);
    const QList<int>& markedPages() const { return markedPages_; }

    // The boxes, then the arrows, as accessible objects: their number, names
    // ("12 ページ: 川を渡りきり…", "12 ページのリンク2 → 15 ページ"), places
    // on screen, kinds and whether chosen.
    int itemCount() const;
    QString itemName(int index) const;
    QRect itemScreenRect(int index) const;
    bool itemIsArrow(int index) const;
    bool itemIsChosen(int index) const;

signals:
    // Page number of the box clicked (a missing page's too; never the end node).
    void pageClicked(int pageNumber);
    // A drag from page `from`'s box let go over page `to`'s box, at `at` (viewport).
    void linkDropped(int from, int to, QPoint at);
    // A drag from page `from`'s box let go over empty space.
    void newPageDropped(int from);
    // The head of arrow `edge` (index in the map's edges) let go over page
    // `to` (CloseTarget for the end node).
    void arrowDropped(int edge, int to);
    void emptySpaceDoubleClicked();
    // Delete with a page or an arrow chosen.
    void deletePressed(const MapChoice& choice);

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The page number of the node item at `at` (viewport), CloseTarget for
    // the end node; none over no box.
    std::optional<int> pageAt(QPoint at) const;
    std::optional<int> nodeIndexOfPage(int page) const;
    void moveChoice(int dx, int dy);
    void stepArrow(int step);
    void markChoice();
    MapChoice choiceOfItem(int index) const;
    QRectF itemSceneRect(int index) const;

    enum class Drag { None, Link, Arrow };
    const StoryMap* map_ = nullptr;
    const MapGeometry* geometry_ = nullptr;
    MapChoice choice_;
    QGraphicsItem* choiceMark_ = nullptr;
    void markPages();
    int currentPage_ = 0;
    QList<int> markedPages_;
    std::vector<QGraphicsItem*> pageMarks_;
    Drag drag_ = Drag::None;
    int dragFrom_ = 0;   // page number, or edge index for an arrow
    QGraphicsItem* dragLine_ = nullptr;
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
    // The box of page `pageNumber` in scene coordinates; empty when not drawn.
    QRectF pageBox(int pageNumber) const;
    // The head of the arrow for link `slot` (-1: the timer) of page `pageNumber`, in scene coordinates.
    std::optional<QPointF> arrowHead(int pageNumber, int slot) const;
    // The small editor of a new link's text while it is open.
    QLineEdit* linkTextEditor() const { return linkTextEditor_; }
    // Whether the arrows carry their link texts; by default when the map is not crowded.
    bool showsLinkTexts() const;
    // Writes the map as a PNG picture or, for a name ending in ".svg", as SVG.
    // Throws FileError or MapLayoutError.
    void saveImage(const QString& path) const;

    // Link texts on the arrows: with more arrows than this they are off by default.
    static constexpr int CrowdedArrows = 40;

public slots:
    // Lays out and draws the story as it is now.
    void Refresh();
    // Redraws RedrawDelayMs after the last call; a hidden window redraws when shown.
    void ScheduleRefresh();

signals:
    // Page index (0..98) of a clicked page box.
    void pageChosen(int pageIndex);
    // Edits asked for on the map (page indexes 0..98; target page numbers).
    void linkRequested(int fromIndex, int toNumber, const QString& text);
    void linkRefused(int fromIndex);  // every link slot of the page holds text
    void linkedPageRequested(int fromIndex);
    void pageRequested();
    void retargetRequested(int pageIndex, int slot, int toNumber);
    void removeRequested(int pageIndex, int slot);
    void deletePageRequested(int pageIndex);
    // "画像として保存..." was chosen.
    void saveImageRequested();
    // Escape: the map's owner puts it away.
    void closeRequested();

public:
    QGraphicsScene* Scene = nullptr;
    QCheckBox* LinkTextsBox = nullptr;
    QPushButton* SaveImageButton = nullptr;
    StoryMapView* View = nullptr;
    QLabel* Legend = nullptr;
    QTimer* RedrawTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onLinkDropped(int from, int to, QPoint at);
    void onArrowDropped(int edge, int to);
    void onDeletePressed(const MapChoice& choice);
    // The next redraw keeps page `pageNumber` where it is in the view.
    void keepInPlace(int pageNumber);

    StorySource story_;
    StoryChecker check_;
    StoryMap map_;
    MapGeometry geometry_;
    bool stale_ = true;
    bool fitted_ = false;
    QPointer<QLineEdit> linkTextEditor_;
    std::function<void()> escapeLinkText_;
    std::optional<bool> linkTexts_;  // none: by how crowded the map is
    int keptPage_ = 0;
    QPointF keptAt_;
};

} // namespace qor
