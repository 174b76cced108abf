#include "editor/recovery_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "story/file_io.h"

namespace qor {

namespace {

// More windows than this on one story are not expected; the rest write no copy.
constexpr int MaxSlots = 32;

// The same file reached through a link or a relative name has the same copy.
QString AbsoluteStoryPath(const QString& storyPath)
{
    const QFileInfo info(storyPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::string LocalPath(const QString& path)
{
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
    release();
    // Only the user reads these copies: they hold unpublished stories.
    if (!QDir().mkpath(folder_))
        return false;
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        const QString copy = folder_ + QLatin1Char('/') + RecoveryCopyName(storyPath, slot);
        auto lock = std::make_unique<QLockFile>(copy + QStringLiteral(".lock"));
        // A lock is stale only when the process holding it is gone, never by age.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            path_ = copy;
            // Half-written copies of a killed writer.
            RemoveStaleSaveFiles(LocalPath(folder_));
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return false;  // the folder refuses the lock file: no slot would do
    }
    return false;
}

void RecoveryCopy::release()
{
    lock_.reset();
    path_.clear();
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
    if (!isClaimed())
        throw FileError::CannotCreate(LocalPath(folder_));
    WriteFileAtomically(LocalPath(path_), bytes, AtomicWriteOptions{.followLink = false, .durable = true});
}

void RecoveryCopy::remove()
{
    if (isClaimed())
        QFile::remove(path_);
}

QString RecoveryCopy::setAside(const QString& label)
{
    if (!exists())
        return {};
    for (int n = 1; n <= 1000; ++n) {
        const QString aside = path_ + QLatin1Char('.') + label + QLatin1Char('-') + QString::number(n);
        // QFile::rename never replaces an earlier damaged copy.
        if (QFile::rename(path_, aside))
            return aside;
        if (!QFile::exists(aside))
            return {};
    }
    return {};
}

} // namespace qor
