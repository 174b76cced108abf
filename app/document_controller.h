#pragma once
// The story's life as a file: start-up with a story named on the command
// line, New, Open (also of a recent story), Save, Save as, the close
// question, the repair of a damaged file, and the recovery copies of unsaved
// changes. It owns the File menu's document actions and the recent-files
// list; the window shows the saved state it reports.
#include <optional>
#include <string>

#include <QDateTime>
#include <QObject>
#include <QString>

#include "app/main_window.h"
#include "editor/file_stamp.h"

class QAction;
class QMenu;
class QWidget;

namespace qor {

class RecentFiles;
class StoryDocument;
class StoryRecovery;

class DocumentController : public QObject {
    Q_OBJECT
public:
    DocumentController(StoryDocument& document, const WindowSeams& seams, QWidget* window);
    ~DocumentController() override;

    QAction* newAction() const { return newAction_; }
    QAction* openAction() const { return openAction_; }
    QAction* saveAction() const { return saveAction_; }
    QAction* saveAsAction() const { return saveAsAction_; }
    QMenu* recentFilesMenu() const;

    // The start: a new story, the file-type registration, the story named on
    // the command line and the offer of recovery copies. With finishWhenShown
    // the registration and the offer wait for finishStart().
    void start(bool finishWhenShown);
    bool startPending() const { return startPending_; }
    void finishStart();

    // The close question; true when nothing is lost: the story is saved, or
    // the author saved it (in the save dialog with alwaysAskName) or chose to
    // throw the changes away.
    bool mayDiscard(bool alwaysAskName);
    // Closing the window shows the save dialog also for a story that has its file.
    bool mayClose() { return mayDiscard(true); }
    // The story in the window is its file's (or a new one): offers a copy left
    // for it and shows the recovered story as changed.
    void takeOverRecovery();
    // What a save dialog chooses a file for: the story itself (Save as), or
    // anything else the window writes (Twee, a picture of the map, pages, a game).
    enum class SavedFile { Story, Other };
    // The save dialog; a file that exists is replaced only when the author says
    // so. The open story's file (by any name) is refused, with a message, for
    // anything but the story itself, and the dialog comes back.
    std::optional<QString> chooseSaveFile(const QString& filter, const QString& defaultSuffix,
                                          const QString& presetName, const QString& title,
                                          SavedFile saved = SavedFile::Other);
    void showErrorBox(const std::string& message);

    // "保存済み" or "未保存の変更があります" with the times of the last save and copy.
    QString saveStateText() const;

signals:
    void saveStateChanged();

private:
    void onNew();
    void onOpen();
    void onOpenRecent(const QString& fileName);
    void onSave();
    void onFileNameChanged();
    void onModifiedChanged();

    void registerFileType();
    void openCommandLineStory();
    bool loadStory(const QString& name);
    // Writes the story to its file; false (after the error box) when it failed,
    // and when the file was changed by another program and the author chose
    // not to write over it.
    bool saveStory();
    // Whether the story may be written over its file: yes when no other
    // program changed the file since; otherwise the author is asked, and may
    // read the file again instead.
    bool mayWriteOverFile();
    // The story's file read again, as one step undo takes back.
    void reloadStory();
    // The story's file watched for another program's writes (nothing for a new story).
    void watchStoryFile();
    // The file changed: with no changes in the window, the author is offered to read it again.
    void onFileChangedElsewhere();
    // Runs a save; shows a failure and answers false; after a success the
    // recovery copy follows the saved file.
    bool writeStory(const std::function<void()>& write);
    // Save as; false when the dialog was cancelled or the save failed.
    bool saveAs();
    // The read failure; for a damaged file with the offer to repair it.
    void showReadFailure(const QString& name);
    // The damaged file read with each bad field emptied, shown as a new, changed story.
    void openRepaired(const QString& name);

    void startRecovery();
    // A start without a story: the copies left of every story, offered in a list.
    void offerEveryRecoveryCopy();

    StoryDocument& document_;
    WindowSeams seams_;
    StoryRecovery* recovery_ = nullptr;  // null when no recovery folder is given
    RecentFiles* recentFiles_;
    // Until finishStart has run, the recovery copy's offer waits for it.
    bool startPending_ = false;
    QString startStory_;  // the command-line story, put on the recent list when the start finishes
    QString lastOpenName_;
    QDateTime lastSave_;  // the story file's last save (its time when opened)
    QDateTime lastCopy_;  // the last recovery copy written of the changes
    bool askingReload_ = false;
    FileStamp declinedReload_;  // the file as it was when the author chose not to read it again

    QAction* newAction_;
    QAction* openAction_;
    QAction* saveAction_;
    QAction* saveAsAction_;
};

} // namespace qor
