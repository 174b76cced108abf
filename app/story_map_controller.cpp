#include "app/story_map_controller.h"

#include <functional>
#include <optional>

#include <QAction>

#include "app/document_controller.h"
#include "app/interaction.h"
#include "app/make_action.h"
#include "editor/error_text.h"
#include "editor/story_document.h"
#include "encoding/sjis_text.h"
#include "map/story_map_window.h"
#include "story/map_edits.h"
#include "story/story_check.h"

namespace qor {

StoryMapController::StoryMapController(StoryDocument& document, Interaction& interaction,
                                       DocumentController& documents, QWidget* window)
    : QObject(window),
      document_(document),
      interaction_(interaction),
      documents_(documents),
      window_(window),
      storyMapAction_(MakeAction(this, "storyMapAction", tr("ストーリーマップ"), QKeySequence(Qt::Key_F8)))
{
    connect(storyMapAction_, &QAction::triggered, this, &StoryMapController::onStoryMap);
}

void StoryMapController::setCurrentPage(int pageIndex)
{
    currentPage_ = pageIndex;
    if (map_)
        map_->View->setCurrentPage(pageIndex + 1);
}

void StoryMapController::setMarkedPages(const QList<int>& pageNumbers)
{
    markedPages_ = pageNumbers;
    if (map_)
        map_->View->setMarkedPages(pageNumbers);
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
        connectMapEdits();
        map_->View->setCurrentPage(currentPage_ + 1);
        map_->View->setMarkedPages(markedPages_);
    }
    // A hidden window draws when shown; a shown one is redrawn at once.
    const bool wasVisible = map_->isVisible();
    map_->show();
    if (wasVisible)
        map_->Refresh();
    map_->raise();
    map_->activateWindow();
}

// A refused edit changes nothing and says why.
void StoryMapController::connectMapEdits()
{
    const auto step = [this](const QString& name, int pageToShow, const std::function<bool(Story&)>& edit) {
        Story story = document_.story();
        if (edit(story))
            document_.replaceStory(story, name, pageToShow);
    };
    connect(map_, &StoryMapWindow::linkRequested, this, [step](int from, int to, const QString& text) {
        step(tr("リンクをつなぐ"), from, [&](Story& story) { return AddLink(story, from, to, EncodeSjis(text)).has_value(); });
    });
    connect(map_, &StoryMapWindow::linkRefused, this, [this](int from) {
        interaction_.ShowMessage(tr("%1 ページのリンクは 5 つとも使われています").arg(from + 1));
    });
    connect(map_, &StoryMapWindow::linkedPageRequested, this, [this, step](int from) {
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
        try {
            map_->saveImage(*chosen);
        } catch (const std::exception& error) {
            interaction_.ShowError(ErrorBoxText(tr("マップを %1 に保存できませんでした\n%2")
                                                        .arg(*chosen, QString::fromStdString(ErrorText(error)))));
        }
    });
    connect(map_, &StoryMapWindow::deletePageRequested, this, &StoryMapController::deletePageRequested);
}

} // namespace qor
