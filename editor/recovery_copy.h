#pragma once
// The recovery copy of the story a window edits: the story file's bytes kept
// in the user's data folder while the story has unsaved changes, so that
// nothing is lost when the program or the machine dies.
//
// Copies are named after a hash of the story file's absolute path ("unsaved"
// for a never-saved story). A window claims a slot for its story with a lock
// file beside the copy and holds it while it edits that story; a second window
// on the same story finds the lock taken and claims the next slot, so neither
// overwrites nor removes the other's copy. The lock of a window that died is
// free again: the next window to claim the slot finds its copy and offers it.
#include <memory>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

class QLockFile;

namespace qor {

// AppDataLocation + "/recovery".
QString DefaultRecoveryFolder();

// The file name of a story's copy in slot `slot` (1, 2, ...); an empty story
// path stands for a never-saved story.
QString RecoveryCopyName(const QString& storyPath, int slot);

class RecoveryCopy {
public:
    explicit RecoveryCopy(QString folder);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    const QString& folder() const { return folder_; }

    // Lets go of the current slot (its copy stays) and claims the first free
    // slot for the story (empty: a never-saved story). False when the folder
    // cannot be made or no slot can be locked: then there is no copy to write.
    bool claim(const QString& storyPath);
    // The same, passing over slots that hold a copy (copies left to be offered later).
    bool claimEmpty(const QString& storyPath);
    // Claims the slot of a left copy (see LeftCopies): the window goes on with it.
    bool claimCopy(const QString& copyPath, const QString& storyPath);

    // Copies in `folder` that no running window holds (their window died):
    // of the story (empty: never-saved stories), or of every story.
    static QStringList LeftCopies(const QString& folder, const QString& storyPath);
    static QStringList AllLeftCopies(const QString& folder);
    // The story file a copy was kept for, as written beside it; empty for a
    // never-saved story or a copy written before stories were named beside copies.
    static QString StoryOfCopy(const QString& copyPath);
    // Removes a copy and what is kept beside it.
    static void RemoveCopy(const QString& copyPath);
    // setAside() for a copy that is not claimed.
    static QString SetAside(const QString& copyPath, const QString& label);
    void release();
    bool isClaimed() const { return lock_ != nullptr; }
    // The claimed slot's copy file; empty while nothing is claimed.
    const QString& path() const { return path_; }

    // A copy left in the claimed slot (by a window that died).
    bool exists() const;
    // False, with the reason in English, when the copy cannot be read.
    bool read(std::string& bytes, std::string* reason = nullptr) const;
    // Writes the copy atomically and flushed. Throws FileError.
    void write(std::string_view bytes);
    // Removes the copy; nothing happens when there is none.
    void remove();
    // Renames the copy to "<name>.<label>-<n>" beside it (a copy that does not
    // load: "damaged") and gives that path; empty when it could not be renamed.
    QString setAside(const QString& label);

private:
    bool claimSlot(const QString& storyPath, bool passOverCopies);
    bool lockCopy(const QString& copyPath);

    QString folder_;
    QString path_;
    QString storyPath_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace qor
