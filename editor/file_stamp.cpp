/*
 * Records a regular file's size, modification time in nanoseconds and SHA-256 of its bytes, and
 * later tells whether the file on disk still matches. Before and then SetBytes stamp a file around
 * a read of its bytes; Take stats and hashes in one go. DiffersFrom stats the file first and
 * hashes it again only when the size matches but the time does not.
 */
#include "editor/file_stamp.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace qor {

namespace {

std::int64_t ModifiedNs(const struct stat& st)
{
    // Seconds times 10^9 plus the nanoseconds: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The SHA-256 of the file's bytes, read in pieces; empty when it cannot be read.
QByteArray HashOf(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

FileStamp FileStamp::Before(const std::string& path)
{
    FileStamp stamp;
    struct stat st{};
    // A missing path or anything that is not a regular file, such as a directory, leaves the stamp
    // empty.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.exists_ = true;
    stamp.size_ = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs_ = ModifiedNs(st);
    return stamp;
}

void FileStamp::SetBytes(std::string_view bytes)
{
    hash_ = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                     QCryptographicHash::Sha256);
}

FileStamp FileStamp::Take(const std::string& path)
{
    FileStamp stamp = Before(path);
    // Only a file that exists is hashed.
    if (stamp.exists_)
        stamp.hash_ = HashOf(path);
    return stamp;
}

bool FileStamp::DiffersFrom(const std::string& path) const
{
    if (!exists_)
        return false;
    struct stat st{};
    // A stamped file that is now gone or no longer a regular file counts as changed.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    if (static_cast<std::uint64_t>(st.st_size) != size_)
        return true;
    if (ModifiedNs(st) == modifiedNs_)
        return false;
    // Same size, new time: the hash decides, so a file that was only touched is taken as
    // unchanged.
    return HashOf(path) != hash_;
}

} // namespace qor
