// The Tools menu's story map: one non-modal map window for the whole run,
// redrawn a moment after each edit and showing a clicked page in the editor.
#include "app/main_window.h"

#include <functional>
#include <optional>

#include "app/interaction.h"
#include "encoding/sjis_text.h"
#include "map/story_map_window.h"
#include "story/map_edits.h"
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
        connectMapEdits(map);
    }
    // A hidden window draws when shown; a shown one is redrawn at once.
    const bool wasVisible = map->isVisible();
    map->show();
    if (wasVisible)
        map->Refresh();
    map->raise();
    map->activateWindow();
}


// Each edit on the map is one named step of the story's history, shown in
// the editor; a refused one changes nothing and says why.
void MainWindow::connectMapEdits(StoryMapWindow* map)
{
    const auto step = [this](const QString& name, int pageToShow, const std::function<bool(Story&)>& edit) {
        Story story = document_->story();
        if (edit(story))
            document_->replaceStory(story, name, pageToShow);
    };
    connect(map, &StoryMapWindow::linkRequested, this, [step](int from, int to, const QString& text) {
        step(tr("リンクをつなぐ"), from, [&](Story& story) { return AddLink(story, from, to, EncodeSjis(text)).has_value(); });
    });
    connect(map, &StoryMapWindow::linkRefused, this, [this](int from) {
        seams_.interaction->ShowMessage(tr("%1 ページのリンクは 5 つとも使われています").arg(from + 1));
    });
    connect(map, &StoryMapWindow::linkedPageRequested, this, [this, step](int from) {
        std::optional<int> page;
        step(tr("新しいページ"), from, [&](Story& story) {
            page = AddLinkedPage(story, from, EncodeSjis(tr("新しいページ")), std::string());
            return page.has_value();
        });
        if (!page)
            seams_.interaction->ShowMessage(tr("空いているページがありません"));
    });
    connect(map, &StoryMapWindow::pageRequested, this, [this, step] {
        std::optional<int> page;
        step(tr("新しいページ"), 0, [&](Story& story) {
            page = AddPage(story, EncodeSjis(tr("新しいページ")));
            return page.has_value();
        });
        if (page)
            showPage(*page);
        else
            seams_.interaction->ShowMessage(tr("空いているページがありません"));
    });
    connect(map, &StoryMapWindow::retargetRequested, this, [step](int page, int slot, int to) {
        step(slot < 0 ? tr("タイマーの行き先を変える") : tr("リンクの行き先を変える"), page,
             [&](Story& story) { return Retarget(story, page, slot, to); });
    });
    connect(map, &StoryMapWindow::removeRequested, this, [step](int page, int slot) {
        step(slot < 0 ? tr("タイマーを止める") : tr("リンクを消す"), page,
             [&](Story& story) { return RemoveLink(story, page, slot); });
    });
    connect(map, &StoryMapWindow::deletePageRequested, this, [this](int page) {
        showPage(page);
        onDeletePage();
    });
}

} // namespace qor
