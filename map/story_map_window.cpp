#include "map/story_map_window.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include "map/map_layout.h"
#include "map/map_scene.h"
#include "map/map_style.h"

namespace qor {

namespace {

constexpr double ZoomStep = 1.2;
constexpr double MinScale = 0.1;
constexpr double MaxScale = 4.0;

QString LegendText()
{
    using namespace map_style;
    const auto swatch = [](const char* fill, const char* border, const QString& text) {
        return QStringLiteral("<span style=\"background:%1; color:%2; border:1px solid %2\">&nbsp;%3&nbsp;</span>")
                .arg(QLatin1String(fill), QLatin1String(border), text);
    };
    return swatch(StartFill, StartBorder, QStringLiteral("はじめのページ")) + QStringLiteral("&nbsp; ") +
           swatch(EndingFill, EndingBorder, QStringLiteral("行き止まり")) + QStringLiteral("&nbsp; ") +
           swatch(UnreachableFill, UnreachableText, QStringLiteral("たどり着けない")) + QStringLiteral("&nbsp; ") +
           QStringLiteral("<span style=\"color:%1\">── 中身のないページへ</span>&nbsp; ").arg(QLatin1String(BrokenArrow)) +
           QStringLiteral("<span style=\"color:%1\">- - タイマー</span>&nbsp; ").arg(QLatin1String(TimerArrow)) +
           QStringLiteral("<span style=\"color:#666\">Ctrl+ホイール・＋／－で拡大縮小、ドラッグで移動、クリックでそのページへ</span>");
}

} // namespace

StoryMapView::StoryMapView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setBackgroundBrush(Qt::white);
}

void StoryMapView::zoomBy(double factor)
{
    const double current = transform().m11();
    const double wanted = qBound(MinScale, current * factor, MaxScale);
    scale(wanted / current, wanted / current);
}

void StoryMapView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        zoomBy(qPow(ZoomStep, event->angleDelta().y() / 120.0));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void StoryMapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // "+" without Shift on many keyboards
        zoomBy(ZoomStep);
        return;
    case Qt::Key_Minus:
        zoomBy(1.0 / ZoomStep);
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void StoryMapView::mousePressEvent(QMouseEvent* event)
{
    pressAt_ = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void StoryMapView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // A drag pans; only a click that stayed in place picks a page.
    if (event->button() != Qt::LeftButton || (event->position().toPoint() - pressAt_).manhattanLength() > 4)
        return;
    for (QGraphicsItem* item : items(event->position().toPoint())) {
        const QVariant page = item->data(MapPageKey);
        if (page.isValid()) {
            if (page.toInt() >= 1 && page.toInt() <= PageCount)
                emit pageClicked(page.toInt());
            return;
        }
    }
}

StoryMapWindow::StoryMapWindow(StorySource story, StoryChecker check, QWidget* parent)
    : QWidget(parent, Qt::Window), story_(std::move(story)), check_(std::move(check))
{
    setObjectName(QStringLiteral("StoryMapWindow"));
    setWindowTitle(QStringLiteral("ストーリーマップ"));
    resize(900, 700);

    Scene = new QGraphicsScene(this);
    View = new StoryMapView(Scene, this);
    Legend = new QLabel(LegendText(), this);
    Legend->setTextFormat(Qt::RichText);
    Legend->setWordWrap(true);
    RedrawTimer = new QTimer(this);
    RedrawTimer->setSingleShot(true);
    RedrawTimer->setInterval(RedrawDelayMs);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(View, 1);
    layout->addWidget(Legend);

    connect(RedrawTimer, &QTimer::timeout, this, &StoryMapWindow::Refresh);
    connect(View, &StoryMapView::pageClicked, this, [this](int pageNumber) { emit pageChosen(pageNumber - 1); });
}

void StoryMapWindow::Refresh()
{
    RedrawTimer->stop();
    stale_ = false;
    const Story story = story_();
    map_ = BuildStoryMap(story, check_(story));
    QRectF start;
    try {
        const MapGeometry geometry = LayOutStoryMap(map_);
        DrawStoryMap(*Scene, map_, geometry);
        if (const int first = map_.findNode("p01"); first >= 0)
            start = SceneRect(geometry.nodes[first]);
    } catch (const MapLayoutError& error) {
        Scene->clear();
        Scene->addText(QString::fromStdString(error.what()));
    }
    // The first drawing fits a small map into the window and opens a large one
    // at page 1; later ones keep the author's zoom and place.
    if (!fitted_ && isVisible()) {
        fitted_ = true;
        const QRectF bounds = Scene->sceneRect();
        const double fit = qMin(View->viewport()->width() / bounds.width(), View->viewport()->height() / bounds.height());
        const double wanted = qBound(0.5, fit, 1.5);
        View->resetTransform();
        View->scale(wanted, wanted);
        const double halfWidth = View->viewport()->width() / wanted / 2;
        const QPointF focus = start.isNull() ? bounds.center() : start.center();
        View->centerOn(qMin(bounds.center().x(), bounds.left() + halfWidth), focus.y());
    }
}

void StoryMapWindow::ScheduleRefresh()
{
    stale_ = true;
    if (isVisible())
        RedrawTimer->start();
}

void StoryMapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_ || !fitted_)
        Refresh();
}

} // namespace qor
