#include "editor/story_document.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <QUndoCommand>
#include <QUndoStack>

#include "editor/image_drop.h"
#include "editor/page_operations.h"
#include "story/story_file.h"
#include "story/stored_form.h"

namespace qor {

namespace {

// The rows of a story that one step changed: the pages that differ and the
// header when it differs. A step keeps these twice (before and after) rather
// than two whole stories.
struct Rows {
    std::vector<std::pair<int, Page>> pages;
    std::optional<Story> header;  // only title, width and height are used

    // The rows of `to` that differ from `from`, and the same rows of `from`.
    static std::pair<Rows, Rows> Between(const Story& from, const Story& to)
    {
        Rows before;
        Rows after;
        for (int p = 0; p < PageCount; ++p) {
            const auto i = static_cast<std::size_t>(p);
            if (from.pages[i] != to.pages[i]) {
                before.pages.emplace_back(p, from.pages[i]);
                after.pages.emplace_back(p, to.pages[i]);
            }
        }
        if (from.title != to.title || from.width != to.width || from.height != to.height) {
            before.header = HeaderOf(from);
            after.header = HeaderOf(to);
        }
        return {std::move(before), std::move(after)};
    }

    static Story HeaderOf(const Story& story)
    {
        Story header;
        header.title = story.title;
        header.width = story.width;
        header.height = story.height;
        return header;
    }

    bool empty() const { return pages.empty() && !header; }

    void applyTo(Story& story) const
    {
        for (const auto& [p, page] : pages)
            story.pages[static_cast<std::size_t>(p)] = page;
        if (header) {
            story.title = header->title;
            story.width = header->width;
            story.height = header->height;
        }
    }
};

QString PageStepName(int pageIndex, const char* what)
{
    return QString::number(pageIndex + 1) + QString::fromUtf8(what);
}

} // namespace

// One step of the history: the rows it changed, before and after.
class StoryStep : public QUndoCommand {
public:
    StoryStep(StoryDocument* document, Rows before, Rows after, const QString& name, int pageIndex,
              const StoryDocument::FirstRun& firstRun)
        : QUndoCommand(name), document_(document), before_(std::move(before)), after_(std::move(after)),
          pageIndex_(pageIndex), firstRun_(firstRun)
    {}

    void redo() override
    {
        // The first run is the command itself; later runs come from the history
        // and always show the page with its entry selected.
        if (!ran_ && firstRun_.field) {
            ran_ = true;
            after_.applyTo(document_->story_);
            document_->fieldSet(pageIndex_, *firstRun_.field, firstRun_.slot);
            return;
        }
        const bool select = ran_ ? true : firstRun_.selectEntry;
        ran_ = true;
        apply(after_, select);
    }

    void undo() override { apply(before_, true); }

private:
    void apply(const Rows& rows, bool select)
    {
        rows.applyTo(document_->story_);
        document_->afterRows(pageIndex_, select);
    }

    StoryDocument* document_;
    Rows before_;
    Rows after_;
    int pageIndex_;
    StoryDocument::FirstRun firstRun_;
    bool ran_ = false;
};

StoryDocument::StoryDocument(std::string baseFolder, QObject* parent)
    : QObject(parent), baseFolder_(std::move(baseFolder)), fileName_(NewFileName),
      undoStack_(new QUndoStack(this))
{
}

StoryDocument::~StoryDocument() = default;

std::string StoryDocument::fileBytes() const
{
    return WriteStory(story_);
}

std::string StoryDocument::absolutePath(const std::string& name) const
{
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return path.lexically_normal().string();
    return (std::filesystem::path(baseFolder_) / path).lexically_normal().string();
}

void StoryDocument::fieldSet(int pageIndex, StoryField field, int slot)
{
    emit fieldChanged(pageIndex, field, slot);
    emit contentChanged();
    updateModified();
}

void StoryDocument::updateModified()
{
    const bool modified = story_ != saved_;
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void StoryDocument::setMessage(int pageIndex, std::string storedMessage)
{
    std::string& message = pageAt(pageIndex).message;
    if (message == storedMessage)
        return;
    message = std::move(storedMessage);
    fieldSet(pageIndex, StoryField::Message, 0);
}

bool StoryDocument::replaceInMessage(int pageIndex, std::size_t offset, std::size_t removed, std::string_view inserted)
{
    std::string& message = pageAt(pageIndex).message;
    if (offset > message.size() || removed > message.size() - offset)
        return false;
    if (std::string_view(message).substr(offset, removed) == inserted)
        return true;
    message.replace(offset, removed, inserted);
    fieldSet(pageIndex, StoryField::Message, 0);
    return true;
}

void StoryDocument::setLinkText(int pageIndex, int slot, std::string text)
{
    std::string& held = pageAt(pageIndex).links[static_cast<std::size_t>(slot)].text;
    text = OneLineField(std::move(text));
    if (held == text)
        return;
    held = std::move(text);
    fieldSet(pageIndex, StoryField::LinkText, slot);
}

void StoryDocument::setLinkTarget(int pageIndex, int slot, std::int32_t target)
{
    std::int32_t& held = pageAt(pageIndex).links[static_cast<std::size_t>(slot)].target;
    if (held == target)
        return;
    held = target;
    fieldSet(pageIndex, StoryField::LinkTarget, slot);
}

void StoryDocument::setTimerSeconds(int pageIndex, std::int32_t seconds)
{
    std::int32_t& held = pageAt(pageIndex).timerSeconds;
    if (held == seconds)
        return;
    held = seconds;
    fieldSet(pageIndex, StoryField::TimerSeconds, 0);
}

void StoryDocument::setTimerTarget(int pageIndex, std::int32_t target)
{
    std::int32_t& held = pageAt(pageIndex).timerTarget;
    if (held == target)
        return;
    held = target;
    fieldSet(pageIndex, StoryField::TimerTarget, 0);
}

void StoryDocument::setTitle(std::string title)
{
    title = OneLineField(std::move(title));
    if (story_.title == title)
        return;
    story_.title = std::move(title);
    fieldSet(-1, StoryField::Title, 0);
}

void StoryDocument::setWidth(std::int16_t width)
{
    if (story_.width == width)
        return;
    story_.width = width;
    fieldSet(-1, StoryField::Width, 0);
}

void StoryDocument::setHeight(std::int16_t height)
{
    if (story_.height == height)
        return;
    story_.height = height;
    fieldSet(-1, StoryField::Height, 0);
}

void StoryDocument::pushStep(const Story& after, const QString& name, int pageIndex, const FirstRun& firstRun)
{
    auto [before, changed] = Rows::Between(story_, after);
    if (changed.empty()) {
        // Nothing to undo; the views still show the page as after any command.
        if (!firstRun.field)
            emit rowsChanged(pageIndex, firstRun.selectEntry);
        return;
    }
    undoStack_->push(new StoryStep(this, std::move(before), std::move(changed), name, pageIndex, firstRun));
}

void StoryDocument::afterRows(int pageIndex, bool selectEntry)
{
    emit rowsChanged(pageIndex, selectEntry);
    emit contentChanged();
    updateModified();
}

void StoryDocument::clearPage(int pageIndex)
{
    Story after = story_;
    after.pages[static_cast<std::size_t>(pageIndex)] = BlankPage();
    // The cleared page's entry stays selected.
    pushStep(after, PageStepName(pageIndex, "ページの消去"), pageIndex, {true, std::nullopt, 0});
}

void StoryDocument::insertPage(int pageIndex)
{
    Story after = story_;
    RenumberForInsert(after, pageIndex + 1);
    MoveRowsForInsert(after, pageIndex);
    after.pages[static_cast<std::size_t>(pageIndex)] = BlankPage();
    pushStep(after, PageStepName(pageIndex, "ページへの挿入"), pageIndex, {false, std::nullopt, 0});
}

void StoryDocument::deletePage(int pageIndex)
{
    Story after = story_;
    RenumberForDelete(after, pageIndex + 1);
    MoveRowsForDelete(after, pageIndex);
    pushStep(after, PageStepName(pageIndex, "ページの削除"), pageIndex, {false, std::nullopt, 0});
}

void StoryDocument::copyPage(int pageIndex)
{
    copiedPage_ = pageIndex;
}

void StoryDocument::pastePage(int pageIndex)
{
    Story after = story_;
    PasteRow(after, pageIndex, copiedPage_);
    pushStep(after, PageStepName(pageIndex, "ページへの貼り付け"), pageIndex, {false, std::nullopt, 0});
}

void StoryDocument::insertImageLink(int pageIndex, int slot, const std::string& bareName)
{
    Story after = story_;
    after.pages[static_cast<std::size_t>(pageIndex)].links[static_cast<std::size_t>(slot)].text =
            OneLineField(bareName);
    pushStep(after, PageStepName(pageIndex, "ページへの画像リンク"), pageIndex,
             {false, StoryField::LinkText, slot});
}

void StoryDocument::insertImageIntoMessage(int pageIndex, const std::string& bareName)
{
    Story after = story_;
    after.pages[static_cast<std::size_t>(pageIndex)].message += ImageTag(bareName);
    pushStep(after, PageStepName(pageIndex, "ページへの画像の挿入"), pageIndex,
             {false, StoryField::Message, 0});
}

void StoryDocument::replaceStory(const Story& replacement, const QString& stepName, int pageToShow)
{
    auto [before, changed] = Rows::Between(story_, replacement);
    if (changed.empty())
        return;
    undoStack_->push(new StoryStep(this, std::move(before), std::move(changed), stepName, pageToShow, {true, std::nullopt, 0}));
}

void StoryDocument::startAgain(const Story& story)
{
    story_ = story;
    saved_ = story;
    undoStack_->clear();
    emit rowsChanged(0, false);
    emit contentChanged();
    updateModified();
}

void StoryDocument::reset()
{
    fileName_ = NewFileName;
    named_ = false;
    emit fileNameChanged(QString::fromStdString(fileName_));
    startAgain(Story{});
}

bool StoryDocument::load(const std::string& path)
{
    const std::string absolute = absolutePath(path);
    const StoryReadResult read = LoadStoryFile(absolute);
    if (!read.ok()) {
        readError_ = read.error;
        return false;
    }
    fileName_ = absolute;
    named_ = true;
    emit fileNameChanged(QString::fromStdString(fileName_));
    startAgain(*read.story);
    return true;
}

void StoryDocument::save()
{
    SaveStoryFile(fileName_, story_);
    saved_ = story_;
    undoStack_->setClean();
    updateModified();
}

void StoryDocument::saveAs(const std::string& path)
{
    const std::string absolute = absolutePath(path);
    SaveStoryFile(absolute, story_);
    fileName_ = absolute;
    named_ = true;
    emit fileNameChanged(QString::fromStdString(fileName_));
    saved_ = story_;
    undoStack_->setClean();
    updateModified();
}

} // namespace qor
