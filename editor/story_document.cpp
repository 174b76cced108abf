/*
 * Holds the story being edited, its file name and saved state, and an undo history on a
 * QUndoStack. Every change is a StoryStep made of StoryFieldEdits. A field setter makes one edit
 * and may merge it into the open typing step; page commands build a whole new Story, and
 * EditsBetween turns the difference into edits. Steps apply edits to story_ and then call fieldSet
 * or afterRows, which emit signals and recompute the modified state by comparing story_ with
 * saved_. Load, save and reload reset saved_ and the file stamp; reload goes through a step, so it
 * can be undone.
 */
#include "editor/story_document.h"

#include <algorithm>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include "editor/image_drop.h"
#include "editor/page_operations.h"
#include "platform/file_reading.h"
#include "story/stored_form.h"
#include "story/story_file.h"

namespace qor {

// One field's change inside a step: its whole value, or for the message a
// patch (the bytes `before` at `offset` became `after`), so that a keystroke
// in a long message keeps only the bytes it changed.
struct StoryFieldEdit {
    StoryFieldEdit(int page, StoryField field, int slot) : page(page), field(field), slot(slot) {}

    // The page index for page fields; header fields use -1.
    int page;  // -1: the story's header
    StoryField field;
    // The link slot for link fields; 0 for all others.
    int slot;
    // Set only by replaceInMessage; offset, before and after then describe a byte patch of the
    // message.
    bool patch = false;
    std::size_t offset = 0;
    std::string before;
    std::string after;
    // The two numbers serve only fields that are not text; text fields leave them 0.
    std::int32_t beforeNumber = 0;
    std::int32_t afterNumber = 0;

    // Two edits of the same field can be merged into one step by canTake.
    bool sameField(const StoryFieldEdit& other) const
    {
        return page == other.page && field == other.field && slot == other.slot;
    }
};

namespace {

QString PageStepName(int pageIndex, const char* what)
{
    // The page number is the index plus 1, e.g. index 2 gives "3".
    return StoryDocument::tr(what).arg(pageIndex + 1);
}

bool IsTextField(StoryField field)
{
    // Every other field is a number and goes through NumberOf and SetNumber.
    return field == StoryField::Message || field == StoryField::LinkText || field == StoryField::Title;
}

template <typename S>
auto& TextOf(S& story, int page, StoryField field, int slot)
{
    if (field == StoryField::Title)
        return story.title;
    auto& row = story.pages[static_cast<std::size_t>(page)];
    if (field == StoryField::Message)
        return row.message;
    return row.links[static_cast<std::size_t>(slot)].text;
}

std::int32_t NumberOf(const Story& story, int page, StoryField field, int slot)
{
    switch (field) {
    case StoryField::Width: return story.width;
    case StoryField::Height: return story.height;
    default: break;
    }
    const Page& row = story.pages[static_cast<std::size_t>(page)];
    switch (field) {
    case StoryField::LinkTarget: return row.links[static_cast<std::size_t>(slot)].target;
    case StoryField::TimerSeconds: return row.timerSeconds;
    // Any other field reads the timer target.
    default: return row.timerTarget;
    }
}

void SetNumber(Story& story, int page, StoryField field, int slot, std::int32_t value)
{
    switch (field) {
    // Width and height are stored as 16-bit values, so the 32-bit value is narrowed.
    case StoryField::Width: story.width = static_cast<std::int16_t>(value); return;
    case StoryField::Height: story.height = static_cast<std::int16_t>(value); return;
    default: break;
    }
    Page& row = story.pages[static_cast<std::size_t>(page)];
    switch (field) {
    case StoryField::LinkTarget: row.links[static_cast<std::size_t>(slot)].target = value; return;
    case StoryField::TimerSeconds: row.timerSeconds = value; return;
    default: row.timerTarget = value; return;
    }
}

void Apply(Story& story, const StoryFieldEdit& edit, bool forward)
{
    if (!IsTextField(edit.field)) {
        SetNumber(story, edit.page, edit.field, edit.slot, forward ? edit.afterNumber : edit.beforeNumber);
        return;
    }
    std::string& text = TextOf(story, edit.page, edit.field, edit.slot);
    // Forward turns before into after, backward the reverse.
    const std::string& from = forward ? edit.before : edit.after;
    const std::string& to = forward ? edit.after : edit.before;
    // For "abc" and a patch at offset 1 from "b" to "xy", forward gives "axyc" and backward
    // replaces the 2 bytes at 1 with "b", giving "abc" again.
    if (edit.patch)
        text.replace(edit.offset, from.size(), to);
    else
        text = to;
}

// A whole-value edit of one field, from `from` to `to`; none when they agree.
void AddFieldEdit(std::vector<StoryFieldEdit>& edits, const Story& from, const Story& to, int page, StoryField field, int slot)
{
    StoryFieldEdit edit(page, field, slot);
    if (IsTextField(field)) {
        edit.before = TextOf(from, page, field, slot);
        edit.after = TextOf(to, page, field, slot);
        if (edit.before == edit.after)
            return;
    } else {
        edit.beforeNumber = NumberOf(from, page, field, slot);
        edit.afterNumber = NumberOf(to, page, field, slot);
        if (edit.beforeNumber == edit.afterNumber)
            return;
    }
    edits.push_back(std::move(edit));
}

// The fields of `to` that differ from `from`, each with both values: a step
// changes only these, so undoing it leaves every other field as it is.
std::vector<StoryFieldEdit> EditsBetween(const Story& from, const Story& to)
{
    std::vector<StoryFieldEdit> edits;
    for (int p = 0; p < PageCount; ++p) {
        const auto i = static_cast<std::size_t>(p);
        // Equal pages are skipped whole; only changed pages are compared field by field.
        if (from.pages[i] == to.pages[i])
            continue;
        AddFieldEdit(edits, from, to, p, StoryField::Message, 0);
        for (int k = 0; k < LinkCount; ++k) {
            AddFieldEdit(edits, from, to, p, StoryField::LinkText, k);
            AddFieldEdit(edits, from, to, p, StoryField::LinkTarget, k);
        }
        AddFieldEdit(edits, from, to, p, StoryField::TimerSeconds, 0);
        AddFieldEdit(edits, from, to, p, StoryField::TimerTarget, 0);
    }
    // The header fields are compared on every call.
    AddFieldEdit(edits, from, to, -1, StoryField::Title, 0);
    AddFieldEdit(edits, from, to, -1, StoryField::Width, 0);
    AddFieldEdit(edits, from, to, -1, StoryField::Height, 0);
    return edits;
}

// "3ページのメッセージ": what a typing step changed.
QString FieldStepName(const StoryFieldEdit& edit)
{
    const int page = edit.page + 1;
    const int link = edit.slot + 1;
    switch (edit.field) {
    case StoryField::Message: return StoryDocument::tr("%1ページのメッセージ").arg(page);
    case StoryField::LinkText: return StoryDocument::tr("%1ページのリンク%2").arg(page).arg(link);
    case StoryField::LinkTarget: return StoryDocument::tr("%1ページのリンク%2の行き先").arg(page).arg(link);
    case StoryField::TimerSeconds: return StoryDocument::tr("%1ページのタイマー").arg(page);
    case StoryField::TimerTarget: return StoryDocument::tr("%1ページのタイマーの行き先").arg(page);
    case StoryField::Title: return StoryDocument::tr("タイトル");
    case StoryField::Width: return StoryDocument::tr("ウインドウの横");
    case StoryField::Height: return StoryDocument::tr("ウインドウの縦");
    }
    return {};
}

} // namespace

// One step of the history: the field edits it made, in order.
class StoryStep : public QUndoCommand {
public:
    StoryStep(StoryDocument* document, std::vector<StoryFieldEdit> edits, const QString& name, int pageIndex,
              const StoryDocument::FirstRun& firstRun)
        : QUndoCommand(name), document_(document), edits_(std::move(edits)), pageIndex_(pageIndex),
          firstRun_(firstRun)
    {}

    // QUndoStack::push calls redo at once, so the first run is the command's own action and later
    // runs are redo from the history.
    void redo() override
    {
        for (const StoryFieldEdit& edit : edits_)
            Apply(document_->story_, edit, true);
        // The first run is the command itself; later runs come from the history
        // and always show the page with its entry selected.
        if (!ran_ && firstRun_.field) {
            ran_ = true;
            document_->fieldSet(pageIndex_, *firstRun_.field, firstRun_.slot);
            return;
        }
        // On its first run a step selects the entry only when firstRun asks for it.
        const bool select = ran_ ? true : firstRun_.selectEntry;
        ran_ = true;
        document_->afterRows(pageIndex_, select);
    }

    void undo() override
    {
        // In reverse order, so later patches are undone before the earlier ones they lie on.
        for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit)
            Apply(document_->story_, *edit, false);
        // Undo always reports through afterRows, with the entry selected, even for a typing step.
        document_->afterRows(pageIndex_, true);
    }

    // Typing goes on in the same field: the edit is made and kept here.
    bool canTake(const StoryFieldEdit& edit) const { return edits_.back().sameField(edit); }
    void take(StoryFieldEdit edit)
    {
        Apply(document_->story_, edit, true);
        StoryFieldEdit& last = edits_.back();
        // A step that typed "ab" at offset 5 has lastEnd 7: typing "c" at 7 makes it "abc", and a
        // backspace removing the byte at 6 cuts it back to "a".
        const std::size_t lastEnd = last.offset + last.after.size();
        if (edit.patch && last.patch && edit.before.empty() && edit.offset == lastEnd) {
            last.after += edit.after;  // the next characters of a run of typing
        } else if (edit.patch && last.patch && edit.after.empty() && edit.offset >= last.offset
                   && edit.offset + edit.before.size() == lastEnd) {
            last.after.resize(edit.offset - last.offset);  // backspace over what this step typed
        } else if (!edit.patch && !last.patch) {
            // Two whole-value edits keep the first before and the latest after, so the step undoes
            // straight to where typing began.
            last.after = std::move(edit.after);
            last.afterNumber = edit.afterNumber;
        } else {
            // Any other pair stays two edits in the same step, applied and undone in order.
            edits_.push_back(std::move(edit));
        }
    }

private:
    StoryDocument* document_;
    std::vector<StoryFieldEdit> edits_;
    int pageIndex_;
    StoryDocument::FirstRun firstRun_;
    // Tells the first run, which follows firstRun, from runs out of the history.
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
    // Relative names are resolved against baseFolder_; both are normalized lexically, with no look
    // at the disk.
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
    // Compared by value, so undoing back to the saved story clears the modified state.
    const bool modified = story_ != saved_;
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void StoryDocument::recordEdit(StoryFieldEdit edit)
{
    const auto now = clock_();
    // Typing goes on only while a typing step exists, the last edit came within TypingPause, that
    // step is the newest command with nothing to redo after it, and the edit is to the same field.
    const bool goesOn = typingStep_ && now - lastTyping_ < TypingPause
                        && undoStack_->index() == undoStack_->count() && undoStack_->index() > 0
                        && undoStack_->command(undoStack_->index() - 1) == typingStep_ && typingStep_->canTake(edit);
    // The time is kept even when a new step starts, so the next keystroke is measured from this
    // one.
    lastTyping_ = now;
    const int page = edit.page;
    const StoryField field = edit.field;
    const int slot = edit.slot;
    if (goesOn) {
        typingStep_->take(std::move(edit));
        // No push happens here, so the signals are sent directly.
        fieldSet(page, field, slot);
        return;
    }
    const QString name = FieldStepName(edit);
    std::vector<StoryFieldEdit> edits;
    edits.push_back(std::move(edit));
    // Pushing runs redo, which applies the edit and, through firstRun's field, calls fieldSet.
    auto* step = new StoryStep(this, std::move(edits), name, page, {false, field, slot});
    undoStack_->push(step);
    // The stack owns the step; this pointer only marks the step typing may still merge into and is
    // cleared by closeTyping.
    typingStep_ = step;
}

void StoryDocument::closeTyping()
{
    typingStep_ = nullptr;
}

void StoryDocument::undo()
{
    closeTyping();
    undoStack_->undo();
}

void StoryDocument::redo()
{
    closeTyping();
    undoStack_->redo();
}

void StoryDocument::setMessage(int pageIndex, std::string storedMessage)
{
    std::string& message = pageAt(pageIndex).message;
    if (message == storedMessage)
        return;
    StoryFieldEdit edit(pageIndex, StoryField::Message, 0);
    edit.before = message;
    edit.after = std::move(storedMessage);
    recordEdit(std::move(edit));
}

bool StoryDocument::replaceInMessage(int pageIndex, std::size_t offset, std::size_t removed, std::string_view inserted)
{
    const std::string& message = pageAt(pageIndex).message;
    // Written as removed > size - offset so offset + removed cannot overflow; a range outside the
    // message changes nothing and gives false.
    if (offset > message.size() || removed > message.size() - offset)
        return false;
    // A replacement by the same bytes succeeds without a step.
    if (std::string_view(message).substr(offset, removed) == inserted)
        return true;
    StoryFieldEdit edit(pageIndex, StoryField::Message, 0);
    edit.patch = true;
    edit.offset = offset;
    edit.before = message.substr(offset, removed);
    edit.after = std::string(inserted);
    recordEdit(std::move(edit));
    return true;
}

void StoryDocument::setLinkText(int pageIndex, int slot, std::string text)
{
    const std::string& held = pageAt(pageIndex).links[static_cast<std::size_t>(slot)].text;
    // The text is made one-line before the comparison, so input that becomes the held text adds no
    // step.
    text = OneLineField(std::move(text));
    if (held == text)
        return;
    StoryFieldEdit edit(pageIndex, StoryField::LinkText, slot);
    edit.before = held;
    edit.after = std::move(text);
    recordEdit(std::move(edit));
}

void StoryDocument::setTitle(std::string title)
{
    title = OneLineField(std::move(title));
    if (story_.title == title)
        return;
    StoryFieldEdit edit(-1, StoryField::Title, 0);
    edit.before = story_.title;
    edit.after = std::move(title);
    recordEdit(std::move(edit));
}

void StoryDocument::setNumber(int pageIndex, StoryField field, int slot, std::int32_t value)
{
    const std::int32_t held = NumberOf(story_, pageIndex, field, slot);
    // The same value adds no step.
    if (held == value)
        return;
    StoryFieldEdit edit(pageIndex, field, slot);
    edit.beforeNumber = held;
    edit.afterNumber = value;
    recordEdit(std::move(edit));
}

void StoryDocument::setLinkTarget(int pageIndex, int slot, std::int32_t target)
{
    setNumber(pageIndex, StoryField::LinkTarget, slot, target);
}

void StoryDocument::setTimerSeconds(int pageIndex, std::int32_t seconds)
{
    setNumber(pageIndex, StoryField::TimerSeconds, 0, seconds);
}

void StoryDocument::setTimerTarget(int pageIndex, std::int32_t target)
{
    setNumber(pageIndex, StoryField::TimerTarget, 0, target);
}

void StoryDocument::setWidth(std::int16_t width)
{
    setNumber(-1, StoryField::Width, 0, width);
}

void StoryDocument::setHeight(std::int16_t height)
{
    setNumber(-1, StoryField::Height, 0, height);
}

void StoryDocument::pushStep(const Story& after, const QString& name, int pageIndex, const FirstRun& firstRun)
{
    closeTyping();
    // Any open typing step is closed first, so a command never merges into typing.
    std::vector<StoryFieldEdit> edits = EditsBetween(story_, after);
    if (edits.empty()) {
        // Nothing to undo; the views still show the page as after any command.
        if (!firstRun.field)
            emit rowsChanged(pageIndex, firstRun.selectEntry);
        return;
    }
    undoStack_->push(new StoryStep(this, std::move(edits), name, pageIndex, firstRun));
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
    // The cleared page's entry stays selected.
    after.pages[static_cast<std::size_t>(pageIndex)] = BlankPage();
    // The cleared page's entry stays selected.
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページの消去")), pageIndex,
             {true, std::nullopt, 0});
}

void StoryDocument::insertPage(int pageIndex)
{
    Story after = story_;
    // A page inserted at index 2 is page 3: a link to page 3 becomes 4, where that page now is;
    // then the rows shift and the freed row is blanked.
    RenumberForInsert(after, pageIndex + 1);
    MoveRowsForInsert(after, pageIndex);
    after.pages[static_cast<std::size_t>(pageIndex)] = BlankPage();
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページへの挿入")), pageIndex,
             {false, std::nullopt, 0});
}

void StoryDocument::deletePage(int pageIndex)
{
    Story after = story_;
    // Deleting index 4, page 5: a link to 6 becomes 5, where that page now is, and a link to 5
    // goes to 4.
    RenumberForDelete(after, pageIndex + 1);
    MoveRowsForDelete(after, pageIndex);
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページの削除")), pageIndex,
             {false, std::nullopt, 0});
}

void StoryDocument::copyPage(int pageIndex)
{
    // Only the index is kept: a paste copies that row as it is at paste time.
    copiedPage_ = pageIndex;
}

void StoryDocument::pastePage(int pageIndex)
{
    Story after = story_;
    // A copied index out of range makes no change and so no step.
    PasteRow(after, pageIndex, copiedPage_);
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページへの貼り付け")), pageIndex,
             {false, std::nullopt, 0});
}

void StoryDocument::insertImageLink(int pageIndex, int slot, const std::string& bareName)
{
    Story after = story_;
    after.pages[static_cast<std::size_t>(pageIndex)].links[static_cast<std::size_t>(slot)].text =
            OneLineField(ImageLinkText(bareName));
    // The field in firstRun makes the first run report through fieldSet, as typing in the link box
    // would.
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページへの画像リンク")), pageIndex,
             {false, StoryField::LinkText, slot});
}

void StoryDocument::insertImageIntoMessage(int pageIndex, const std::string& bareName,
                                           std::optional<std::size_t> at)
{
    Story after = story_;
    std::string& message = after.pages[static_cast<std::size_t>(pageIndex)].message;
    // The colons beside the tag are written again for their new neighbours.
    message = InsertIntoStoredMessage(message, at.value_or(message.size()), ImageTag(bareName));
    pushStep(after, PageStepName(pageIndex, QT_TRANSLATE_NOOP("qor::StoryDocument", "%1ページへの画像の挿入")), pageIndex,
             {false, StoryField::Message, 0});
}

void StoryDocument::replaceStory(const Story& replacement, const QString& stepName, int pageToShow)
{
    closeTyping();
    std::vector<StoryFieldEdit> edits = EditsBetween(story_, replacement);
    // An identical story adds no step and sends no signals.
    if (edits.empty())
        return;
    // The step selects the entry of pageToShow on its first run.
    undoStack_->push(new StoryStep(this, std::move(edits), stepName, pageToShow, {true, std::nullopt, 0}));
}

void StoryDocument::startAgain(const Story& story)
{
    story_ = story;
    saved_ = story;
    closeTyping();
    // History is dropped and saved_ equals story_, so the document is unmodified and shows page 0
    // without a selection.
    undoStack_->clear();
    emit rowsChanged(0, false);
    emit contentChanged();
    updateModified();
}

void StoryDocument::reset()
{
    fileName_ = NewFileName;
    named_ = false;
    // An empty stamp, with named_ false, makes fileChangedElsewhere false.
    stamp_ = FileStamp();
    emit fileNameChanged(QString::fromStdString(fileName_));
    startAgain(Story{});
}

std::optional<Story> StoryDocument::read(const std::string& absolute, FileStamp& stamp)
{
    stamp = FileStamp::Before(absolute);
    FileBytes bytes;
    ReadFailure failure;
    if (!ReadFileBytes(absolute, bytes, &failure)) {
        // The reason is kept in readError_; the stamp argument is filled, but callers drop it on
        // failure.
        readError_ = UnreadableStoryFile(failure);
        return std::nullopt;
    }
    StoryReadResult read = ReadStory(bytes.view());
    if (!read.ok()) {
        readError_ = read.error;
        return std::nullopt;
    }
    // The hash is of the bytes actually parsed, not of the file read again.
    stamp.SetBytes(bytes.view());
    return std::move(read.story);
}

bool StoryDocument::load(const std::string& path)
{
    const std::string absolute = absolutePath(path);
    FileStamp stamp;
    const std::optional<Story> story = read(absolute, stamp);
    if (!story)
        return false;
    // A failed read returns before this, leaving name, stamp and story as they were.
    fileName_ = absolute;
    named_ = true;
    stamp_ = std::move(stamp);
    emit fileNameChanged(QString::fromStdString(fileName_));
    startAgain(*story);
    return true;
}

bool StoryDocument::fileChangedElsewhere() const
{
    return named_ && stamp_.DiffersFrom(fileName_);
}

bool StoryDocument::reload()
{
    FileStamp stamp;
    // fileName_ is already absolute, so it is read without resolving again.
    const std::optional<Story> story = read(fileName_, stamp);
    if (!story)
        return false;
    stamp_ = std::move(stamp);
    closeTyping();
    // saved_ is set before the step is pushed, so the step's own check already finds the document
    // unmodified; setClean then marks the reload step as the clean state.
    saved_ = *story;
    replaceStory(*story, QCoreApplication::translate("qor::StoryDocument", "読み込み直し"));
    undoStack_->setClean();
    updateModified();
    return true;
}

void StoryDocument::save()
{
    SaveStoryFile(fileName_, story_);
    // The stamp is taken from the file as written; should SaveStoryFile throw, the lines after it
    // do not run and the document stays modified.
    stamp_ = FileStamp::Take(fileName_);
    closeTyping();
    saved_ = story_;
    undoStack_->setClean();
    updateModified();
}

void StoryDocument::saveAs(const std::string& path)
{
    const std::string absolute = absolutePath(path);
    SaveStoryFile(absolute, story_);
    stamp_ = FileStamp::Take(absolute);
    closeTyping();
    // The new name is taken only after the write has returned.
    fileName_ = absolute;
    named_ = true;
    emit fileNameChanged(QString::fromStdString(fileName_));
    saved_ = story_;
    undoStack_->setClean();
    updateModified();
}

std::string WindowCaption(const std::string& fileName)
{
    // The file name followed by the translated editing mark, e.g. "QOR Maker - a.qor" and then the
    // mark.
    return "QOR Maker - " + fileName + QCoreApplication::translate("qor::StoryDocument", "[編集中]").toStdString();
}

} // namespace qor
