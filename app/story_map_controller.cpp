/*
 * Creates the dock hidden on the right of the main window and builds the map inside it lazily:
 * when the F8 action turns it on, or once a dock restored open becomes visible. The checkable
 * action follows the dock's own view action. Opening from the action widens a framed window for
 * the dock, and closing gives that width back. The current and marked pages are kept here, so a
 * map built later starts with them. Each map edit becomes one replaceStory step, and page choices
 * and delete requests are forwarded as this controller's signals.
 */
#include "app/story_map_controller.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QAction>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/document_controller.h"
#include "app/interaction.h"
#include "app/make_action.h"
#include "app/window_frame.h"
#include "app/window_language.h"
#include "app/window_scale.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "map/story_map_window.h"
#include "story/map_edits.h"
#include "story/story_check.h"

namespace qor {

StoryMapController::StoryMapController(StoryDocument& document, Interaction& interaction,
                                       DocumentController& documents, QMainWindow* window)
    : QObject(window),
      document_(document),
      interaction_(interaction),
      documents_(documents),
      window_(window),
      dock_(new QDockWidget(tr("ストーリーマップ"), window))
{
    dock_->setObjectName(QStringLiteral("storyMapDock"));
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
    // Beside the editor only: the window makes room for it in width.
    dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    window->addDockWidget(Qt::RightDockWidgetArea, dock_);
    dock_->hide();
    // A checkable item of its own, kept in step with the dock (its close
    // button too), so that the window's width is taken before the dock
    // claims its share of it.
    storyMapAction_ = MakeAction(this, "storyMapAction", tr("ストーリーマップ"), QKeySequence(Qt::Key_F8));
    storyMapAction_->setCheckable(true);
    connect(storyMapAction_, &QAction::triggered, this, &StoryMapController::onMapToggled);
    // The dock's view action follows its visibility, so closing the dock by its own button also
    // unchecks storyMapAction_ and returns the width.
    connect(dock_->toggleViewAction(), &QAction::toggled, this, [this](bool shown) {
        storyMapAction_->setChecked(shown);
        if (!shown)
            giveBackMapRoom();
    });
    // A dock restored open is filled once the window is on screen, so the
    // start never waits for the layout.
    connect(dock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !map_)
            QTimer::singleShot(0, this, [this] {
                if (dock_->isVisible())
                    buildMap();
            });
    });
}

void StoryMapController::setCurrentPage(int pageIndex)
{
    currentPage_ = pageIndex;
    // pageIndex is zero-based and the map gets it plus one, so index 0 frames page 1.
    if (map_)
        map_->View->setCurrentPage(pageIndex + 1);
}

void StoryMapController::setMarkedPages(const QList<int>& pageNumbers)
{
    markedPages_ = pageNumbers;
    if (map_)
        map_->View->setMarkedPages(pageNumbers);
}

void StoryMapController::buildMap()
{
    // This guard makes repeated calls from the action and from the visibility timer harmless.
    if (map_)
        return;
    map_ = new StoryMapWindow(
            [this] { return document_.story(); },
            // The map shows no images, so the check need not look for their files.
            [](const Story& story) {
                return CheckStory(story, std::string(),
                                  [](std::string_view sjis) { return DecodeSjis(sjis).toStdString(); });
            },
            dock_);
    map_->setMinimumWidth(Scaled(MinimumMapWidth));
    connect(map_, &StoryMapWindow::pageChosen, this, &StoryMapController::pageChosen);
    connect(map_, &StoryMapWindow::closeRequested, dock_, &QDockWidget::close);
    connect(&document_, &StoryDocument::contentChanged, map_, &StoryMapWindow::ScheduleRefresh);
    connectMapEdits();
    map_->View->setCurrentPage(currentPage_ + 1);
    map_->View->setMarkedPages(markedPages_);
    // Drawn when the dock shows it.
    dock_->setWidget(map_);
}

void StoryMapController::onMapToggled(bool shown)
{
    if (!shown) {
        dock_->close();
        return;
    }
    // Read before the dock shows, because a docked dock takes its width out of the window's.
    const int editorWidth = window_->width();
    buildMap();
    dock_->show();
    makeRoomForMap(editorWidth);
    if (dock_->isFloating()) {
        dock_->raise();
        dock_->activateWindow();
    }
    map_->View->setFocus();
}

namespace {

bool IsFramed(const QWidget* window)
{
    // Only a visible window that is neither maximized nor full-screen is resized or moved.
    return window->isVisible() && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

void StoryMapController::makeRoomForMap(int editorWidth)
{
    // A floating dock takes no width from the window, so nothing needs resizing.
    if (!IsFramed(window_) || dock_->isFloating())
        return;
    const QScreen* screen = window_->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(window_);
    const QRect outer = window_->geometry().marginsAdded(frame);
    const int frameWidth = frame.left() + frame.right();
    const int separator = window_->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, window_);
    // Example: editor 800, separator 4, and 1900 px available less 16 of frame gives min(800 + 560
    // + 4, 1884) = 1364.
    const int width = std::min(editorWidth + OpeningMapWidth + separator, area.width() - frameWidth);
    // Only grows; a window that is already wider keeps its width.
    if (width > window_->width())
        window_->resize(width, window_->height());
    // Grown past the screen's right edge, the window moves left.
    const int overflow = outer.left() + width + frameWidth - (area.right() + 1);
    if (overflow > 0)
        window_->move(std::max(area.left(), outer.left() - overflow), outer.top());
    window_->resizeDocks({dock_}, {OpeningMapWidth}, Qt::Horizontal);
}

void StoryMapController::giveBackMapRoom()
{
    if (!IsFramed(window_) || dock_->isFloating())
        return;
    const int separator = window_->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, window_);
    // Measured before the layout is refreshed, while the dock still has its shown width.
    const int room = dock_->width() + separator;
    // The window's smallest size drops by the map's before the window may
    // shrink; the dock has just hidden, and the layout is not told yet.
    window_->layout()->invalidate();
    window_->layout()->activate();
    // Never below the refreshed minimum. Example: width 1364, dock 560 and separator 4 give 800.
    window_->resize(std::max(window_->minimumSizeHint().width(), window_->width() - room), window_->height());
}

// A refused edit changes nothing and says why.
void StoryMapController::connectMapEdits()
{
    // The edit works on a copy of the story. Only when the edit function returns true does the
    // copy replace the document's story, as one named step that shows pageToShow, so a refused
    // edit leaves the history untouched.
    const auto step = [this](const QString& name, int pageToShow, const std::function<bool(Story&)>& edit) {
        Story story = document_.story();
        if (edit(story))
            document_.replaceStory(story, name, pageToShow);
    };
    connect(map_, &StoryMapWindow::linkRequested, this, [step](int from, int to, const QString& text) {
        step(tr("リンクをつなぐ"), from, [&](Story& story) { return AddLink(story, from, to, EncodeSjis(text)).has_value(); });
    });
    connect(map_, &StoryMapWindow::linkRefused, this, [this](int from) {
        // from is zero-based; the message names page from + 1.
        interaction_.ShowMessage(tr("%1 ページのリンクは 5 つとも使われています").arg(from + 1));
    });
    connect(map_, &StoryMapWindow::linkedPageRequested, this, [this, step](int from) {
        // Set inside the edit, so a refusal can still be reported after step returns.
        std::optional<int> page;
        step(tr("新しいページ"), from, [&](Story& story) {
            page = AddLinkedPage(story, from, EncodeSjis(tr("新しいページ")), std::string());
            return page.has_value();
        });
        if (!page)
            interaction_.ShowMessage(tr("空いているページがありません"));
    });
    connect(map_, &StoryMapWindow::pageRequested, this, [this, step] {
        std::optional<int> page;
        // pageToShow is 0 here; once the page exists, the editor is sent to it through pageChosen.
        step(tr("新しいページ"), 0, [&](Story& story) {
            page = AddPage(story, EncodeSjis(tr("新しいページ")));
            return page.has_value();
        });
        if (page)
            emit pageChosen(*page);
        else
            interaction_.ShowMessage(tr("空いているページがありません"));
    });
    connect(map_, &StoryMapWindow::retargetRequested, this, [step](int page, int slot, int to) {
        // A negative slot stands for the page's timer; otherwise it is a link slot.
        step(slot < 0 ? tr("タイマーの行き先を変える") : tr("リンクの行き先を変える"), page,
             [&](Story& story) { return Retarget(story, page, slot, to); });
    });
    connect(map_, &StoryMapWindow::removeRequested, this, [step](int page, int slot) {
        step(slot < 0 ? tr("タイマーを止める") : tr("リンクを消す"), page,
             [&](Story& story) { return RemoveLink(story, page, slot); });
    });
    connect(map_, &StoryMapWindow::saveImageRequested, this, [this] {
        const std::optional<QString> chosen =
                documents_.chooseSaveFile(tr("PNG 画像(*.png)|*.png|SVG 画像(*.svg)|*.svg"), QStringLiteral("png"),
                                          QStringLiteral("story-map.png"), tr("画像として保存"));
        if (!chosen)
            return;
        // A failed write throws, and the error becomes a message box that names the chosen file.
        try {
            map_->saveImage(*chosen);
        } catch (const std::exception& error) {
            interaction_.ShowError(ErrorBoxText(tr("マップを %1 に保存できませんでした\n%2")
                                                        .arg(*chosen, QString::fromStdString(ErrorText(error, WindowLanguage())))));
        }
    });
    connect(map_, &StoryMapWindow::deletePageRequested, this, &StoryMapController::deletePageRequested);
}

} // namespace qor
