/*
 * Manages the recovery copies of story windows in one folder. Each slot is a file named from a
 * hash of the story's absolute path plus a slot number, guarded by a QLockFile beside it. A claim
 * lets go of the current slot and locks the first free one. write stores the bytes and, once, a
 * ".story" note naming the story file. Static helpers find copies whose lock is free, read the
 * note, remove a copy, or rename it aside. The lock lives in lock_ while a slot is claimed;
 * release drops it but leaves the files.
 */
#include "editor/recovery_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/file_reading.h"
#include "platform/file_writing.h"

namespace qor {

namespace {

// More windows than this on one story are not expected; the rest write no copy.
constexpr int MaxSlots = 32;

// The same file reached through a link or a relative name has the same copy.
QString AbsoluteStoryPath(const QString& storyPath)
{
    const QFileInfo info(storyPath);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath resolves links but is empty for a file that does not exist yet; the
    // cleaned absolute path is used then.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::string LocalPath(const QString& path)
{
    // The local 8-bit form of the path, as the byte-string file functions take it.
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString DefaultRecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString RecoveryCopyName(const QString& storyPath, int slot)
{
    QString base = QStringLiteral("unsaved");
    if (!storyPath.isEmpty()) {
        const QByteArray hash = QCryptographicHash::hash(AbsoluteStoryPath(storyPath).toUtf8(),
                                                         QCryptographicHash::Sha256);
        // The first 32 hex digits of the SHA-256 of the UTF-8 path, e.g. "story-<32 hex>.qor" for
        // slot 1 and "story-<32 hex>-3.qor" for slot 3; a never-saved story gives "unsaved.qor",
        // "unsaved-2.qor" and so on.
        base = QStringLiteral("story-") + QString::fromLatin1(hash.toHex().left(32));
    }
    if (slot > 1)
        base += QLatin1Char('-') + QString::number(slot);
    return base + QStringLiteral(".qor");
}

RecoveryCopy::RecoveryCopy(QString folder) : folder_(std::move(folder)) {}

RecoveryCopy::~RecoveryCopy() = default;

bool RecoveryCopy::claim(const QString& storyPath)
{
    return claimSlot(storyPath, false);
}

bool RecoveryCopy::claimEmpty(const QString& storyPath)
{
    return claimSlot(storyPath, true);
}

bool RecoveryCopy::claimSlot(const QString& storyPath, bool passOverCopies)
{
    // Letting go first frees this window's former slot, so it can be chosen again, and leaves
    // nothing claimed if the claim fails.
    release();
    // Only the user reads these copies: they hold unpublished stories.
    if (!QDir().mkpath(folder_))
        return false;
    // mkpath does not set permissions, so they are set on each claim, also on a folder made
    // earlier.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString copy = folder_ + QLatin1Char('/') + RecoveryCopyName(storyPath, slot);
        // With passOverCopies a slot holding a copy is left for the window that offers it later.
        if (passOverCopies && QFileInfo::exists(copy))
            continue;
        auto lock = std::make_unique<QLockFile>(copy + QStringLiteral(".lock"));
        // A lock is stale only when the process holding it is gone, never by age.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait; a LockFailedError means a running process holds the slot, so
        // the next one is tried.
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            path_ = copy;
            storyPath_ = storyPath.isEmpty() ? QString() : AbsoluteStoryPath(storyPath);
            // Half-written copies of a killed writer.
            RemoveStaleSaveFiles(LocalPath(folder_));
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return false;  // the folder refuses the lock file: no slot would do
    }
    return false;
}

// Locks exactly the given copy with no slot search and no cleanup; false when another process
// holds it.
bool RecoveryCopy::claimCopy(const QString& copyPath, const QString& storyPath)
{
    release();
    auto lock = std::make_unique<QLockFile>(copyPath + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    lock_ = std::move(lock);
    path_ = copyPath;
    storyPath_ = storyPath.isEmpty() ? QString() : AbsoluteStoryPath(storyPath);
    return true;
}

namespace {

QString StoryNoteOf(const QString& copyPath)
{
    return copyPath + QStringLiteral(".story");
}

// A copy no window holds: its lock can be taken (and is let go again at once).
bool IsLeft(const QString& copyPath)
{
    if (!QFileInfo(copyPath).isFile())
        return false;
    QLockFile lock(copyPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    // The lock is released again when it goes out of scope at return.
    return lock.tryLock(0);
}

} // namespace

QStringList RecoveryCopy::LeftCopies(const QString& folder, const QString& storyPath)
{
    QStringList left;
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString copy = folder + QLatin1Char('/') + RecoveryCopyName(storyPath, slot);
        if (IsLeft(copy))
            left.append(copy);
    }
    return left;
}

QStringList RecoveryCopy::AllLeftCopies(const QString& folder)
{
    QStringList left;
    // Every "*.qor" file in name order, whatever story it belongs to; a set-aside copy ends in
    // ".<label>-<n>" and does not match.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.qor")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString copy = folder + QLatin1Char('/') + name;
        if (IsLeft(copy))
            left.append(copy);
    }
    return left;
}

QString RecoveryCopy::StoryOfCopy(const QString& copyPath)
{
    std::string bytes;
    if (!ReadWholeFile(LocalPath(StoryNoteOf(copyPath)), bytes))
        return {};
    // A missing or unreadable note gives an empty path.
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

void RecoveryCopy::RemoveCopy(const QString& copyPath)
{
    QFile::remove(copyPath);
    QFile::remove(StoryNoteOf(copyPath));
}

QString RecoveryCopy::SetAside(const QString& copyPath, const QString& label)
{
    if (!QFileInfo::exists(copyPath))
        return {};
    // "x.qor" with label "damaged" first tries "x.qor.damaged-1", then "-2" while earlier names
    // exist, up to 1000.
    for (int n = 1; n <= 1000; ++n) {
        const QString aside = copyPath + QLatin1Char('.') + label + QLatin1Char('-') + QString::number(n);
        // QFile::rename never replaces an earlier damaged copy.
        if (QFile::rename(copyPath, aside)) {
            // The note belongs to the old name, so it goes once the copy has moved.
            QFile::remove(StoryNoteOf(copyPath));
            return aside;
        }
        // The rename failed though the target is free, so later numbers would fail the same way.
        if (!QFile::exists(aside))
            return {};
    }
    return {};
}

void RecoveryCopy::release()
{
    // The files stay; only the lock and the names are dropped.
    lock_.reset();
    path_.clear();
    storyPath_.clear();
}

bool RecoveryCopy::exists() const
{
    return isClaimed() && QFileInfo::exists(path_);
}

bool RecoveryCopy::read(std::string& bytes, std::string* reason) const
{
    if (!isClaimed()) {
        if (reason)
            *reason = "no recovery slot claimed";
        return false;
    }
    return ReadWholeFile(LocalPath(path_), bytes, reason);
}

void RecoveryCopy::write(std::string_view bytes)
{
    // Writing needs a claimed slot; the error names the folder.
    if (!isClaimed())
        throw FileError::CannotCreate(LocalPath(folder_));
    // The copy is written durably; the note beside it is written only when missing and only for a
    // named story, without the durable flush.
    WriteFile(LocalPath(path_), bytes, WriteOptions{.followLink = false, .durable = true});
    // Which story the copy is of, for the offer at a start without a story.
    const QString note = StoryNoteOf(path_);
    if (!storyPath_.isEmpty() && !QFileInfo::exists(note))
        WriteFile(LocalPath(note), QFile::encodeName(storyPath_).toStdString(),
                            WriteOptions{.followLink = false, .durable = false});
}

void RecoveryCopy::remove()
{
    // Nothing claimed, nothing removed.
    if (isClaimed())
        RemoveCopy(path_);
}

QString RecoveryCopy::setAside(const QString& label)
{
    // Only a copy present in the claimed slot is renamed.
    if (!exists())
        return {};
    return SetAside(path_, label);
}

} // namespace qor
