#pragma once
// The story being edited: the story itself, its file name, whether it differs
// from what was last loaded, saved or reset, the copied page and the one
// history of every change (typing, page operations, drops, replace,
// recovery). Every change is one named operation; views follow the signals.
// No widgets: a window, a recovery writer or a find/replace run all work
// through this one object.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "editor/file_stamp.h"
#include "story/story.h"
#include "story/story_file.h"

class QUndoStack;

namespace qor {

struct StoryFieldEdit;
class StoryStep;

// One value of a page or of the story's header.
enum class StoryField { Message, LinkText, LinkTarget, TimerSeconds, TimerTarget, Title, Width, Height };

class StoryDocument : public QObject {
    Q_OBJECT

public:
    // Relative file names resolve against baseFolder (the folder the program
    // started in), whatever the process's current folder becomes later.
    explicit StoryDocument(std::string baseFolder, QObject* parent = nullptr);
    ~StoryDocument() override;

    const Story& story() const { return story_; }
    const Page& page(int index) const { return story_.pages[static_cast<std::size_t>(index)]; }
    // Absolute from the moment the story is opened or named; NewFileName while unnamed.
    const std::string& fileName() const { return fileName_; }
    bool hasFileName() const { return named_; }
    // True exactly while the story differs from what was last loaded, saved or reset.
    bool isModified() const { return modified_; }
    // The story file's bytes, as Save would write them.
    std::string fileBytes() const;
    int copiedPage() const { return copiedPage_; }
    QUndoStack* undoStack() const { return undoStack_; }
    // An absolute path for a name: relative names resolve against the base folder.
    std::string absolutePath(const std::string& name) const;

    // Field edits, each a step of the history. Edits of one field follow one
    // another into the same step (typing) until the author pauses for
    // TypingPause, edits another field or closeTyping() is called. Setting the
    // value already held changes nothing.
    void setMessage(int pageIndex, std::string storedMessage);
    // Replaces `removed` bytes at `offset` of the stored message: typing in a
    // long message changes only the bytes around the cursor. Returns false,
    // changing nothing, when the range is not inside the message.
    bool replaceInMessage(int pageIndex, std::size_t offset, std::size_t removed, std::string_view inserted);
    // Line breaks in one-line fields become blanks.
    void setLinkText(int pageIndex, int slot, std::string text);
    void setLinkTarget(int pageIndex, int slot, std::int32_t target);
    void setTimerSeconds(int pageIndex, std::int32_t seconds);
    void setTimerTarget(int pageIndex, std::int32_t target);
    void setTitle(std::string title);
    void setWidth(std::int16_t width);
    void setHeight(std::int16_t height);

    // Page operations, each one step of the history. They do what they are
    // told: asking first and refusing an insert are the caller's.
    void clearPage(int pageIndex);
    void insertPage(int pageIndex);
    void deletePage(int pageIndex);
    void copyPage(int pageIndex);  // remembers the position, changes nothing
    void pastePage(int pageIndex);
    // A dropped image: the link text becomes the file's bare name (its image
    // tag when the game would not show the name as an image), or the message
    // gets an image tag at its end.
    void insertImageLink(int pageIndex, int slot, const std::string& bareName);
    // The tag goes at byte `at` of the stored message, at its end without one.
    void insertImageIntoMessage(int pageIndex, const std::string& bareName,
                                std::optional<std::size_t> at = std::nullopt);
    // The whole story becomes `replacement` in one step named `stepName`
    // (for example a replace-all); nothing happens when they are equal.
    void replaceStory(const Story& replacement, const QString& stepName, int pageToShow = 0);

    // The typing step in progress takes no more edits: the next edit starts a
    // step of its own (the author moved to another field or page, or ran a command).
    void closeTyping();
    // Undo and redo of the history's top step; they close the typing step first.
    void undo();
    void redo();
    // A pause this long between two edits of one field starts a new step.
    static constexpr std::chrono::milliseconds TypingPause{1000};
    // Where the typing pause is measured (tests set a clock of their own).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Document commands: the history starts again after each.
    void reset();
    // Reads the whole file first; false and nothing changed when it does not load.
    bool load(const std::string& path);
    // Why the last load failed (line, field and reason, as the reader gives them).
    const StoryReadError& readError() const { return readError_; }
    // Writes the story to its file. Throws FileError; then nothing changes.
    void save();
    // Writes to `path`, which becomes the file name on success. Throws FileError.
    void saveAs(const std::string& path);

    // Whether the story's file holds other bytes than when it was last
    // loaded or saved here: another program (another window, qor replace)
    // wrote it, or removed it, since. False for a story without a file.
    bool fileChangedElsewhere() const;
    // The story's file read again: the story becomes what the file holds, as
    // one step ("読み込み直し") that undo takes back to the story as it was,
    // and counts as unchanged. False, with readError(), when it does not load.
    bool reload();

signals:
    // One value changed (slot is the link slot for link fields, pageIndex -1 for the header).
    void fieldChanged(int pageIndex, qor::StoryField field, int slot);
    // Many rows changed at once (a page operation, undo, redo, a load): the
    // views rebuild and show `pageIndex`; `selectEntry` when the page's entry
    // is to be selected (after undo and redo), not after the page commands.
    void rowsChanged(int pageIndex, bool selectEntry);
    // Any change of the story's content.
    void contentChanged();
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString& fileName);

private:
    friend class StoryStep;
    // How the views hear of a step's first run: as many rows (selecting the
    // page's entry or not), or as one field that changed.
    struct FirstRun {
        bool selectEntry = false;
        std::optional<StoryField> field;
        int slot = 0;
    };
    // Records the step that turns the story into `after` and applies it.
    void pushStep(const Story& after, const QString& name, int pageIndex, const FirstRun& firstRun);
    // Records one field edit: into the typing step when it may take it, else as a new step.
    void recordEdit(StoryFieldEdit edit);
    void setNumber(int pageIndex, StoryField field, int slot, std::int32_t value);
    // After a step's rows were written: the views rebuild.
    void afterRows(int pageIndex, bool selectEntry);
    void fieldSet(int pageIndex, StoryField field, int slot);
    void updateModified();
    void startAgain(const Story& story);
    Page& pageAt(int pageIndex) { return story_.pages[static_cast<std::size_t>(pageIndex)]; }

    // Reads the file at `absolute` into a story, with the stamp of the bytes read.
    std::optional<Story> read(const std::string& absolute, FileStamp& stamp);

    std::string baseFolder_;
    Story story_;
    Story saved_;  // what was last loaded, saved or reset
    FileStamp stamp_;  // the file as it was when last loaded or saved here
    std::string fileName_;
    StoryReadError readError_;
    bool named_ = false;
    bool modified_ = false;
    int copiedPage_ = 0;
    QUndoStack* undoStack_ = nullptr;
    // The step that typing goes on into, null when the next edit starts a step.
    StoryStep* typingStep_ = nullptr;
    std::chrono::steady_clock::time_point lastTyping_;
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
};

// Caption of the main window for a story file name. File names and the
// program's own messages are UTF-8, as the desktop gives and shows them.
std::string WindowCaption(const std::string& fileName);

} // namespace qor
