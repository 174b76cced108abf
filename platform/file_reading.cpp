/*
 * Reads a whole regular file into one buffer from malloc, or from aligned_alloc on 2 MiB pages,
 * and refuses folders, pipes, devices and files over MaxReadBytes. Each failure is recorded as a
 * ReadFailure; the string overloads turn it into English through Describe. ReadWholeFile copies
 * the read bytes into a std::string.
 */
#include "platform/file_reading.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa{}, sb{};
    // A path that cannot be stat'ed gives false, even when the other one exists.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

void FileBytes::Free::operator()(char* p) const
{
    // Both allocations in ReadFileBytes, malloc and aligned_alloc, are released through free.
    std::free(p);
}

std::string ReadFailure::Describe() const
{
    switch (kind) {
    case Kind::System:
        break;
    case Kind::Folder:
        return "is a folder, not a file";
    case Kind::NotRegularFile:
        return "is not a regular file";
    case Kind::TooLarge:
        // MaxReadBytes >> 20 turns bytes into MiB: 256 << 20 gives 256.
        return "is larger than " + std::to_string(MaxReadBytes >> 20) + " MiB";
    }
    // A System failure ends here, with the text of its errno.
    return std::strerror(errorNumber);
}

bool ReadFileBytes(const std::string& path, FileBytes& bytes, std::string* reason)
{
    ReadFailure failure;
    if (ReadFileBytes(path, bytes, &failure))
        return true;
    if (reason)
        *reason = failure.Describe();
    return false;
}

bool ReadFileBytes(const std::string& path, FileBytes& bytes, ReadFailure* failure)
{
    // fail always returns false, so each error path ends in one return.
    auto fail = [failure](ReadFailure::Kind kind, int errorNumber = 0) {
        if (failure)
            *failure = ReadFailure{kind, errorNumber};
        return false;
    };
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(ReadFailure::Kind::System, errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(ReadFailure::Kind::System, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? ReadFailure::Kind::Folder : ReadFailure::Kind::NotRegularFile);
    }
    const auto tooLarge = [&] {
        ::close(fd);
        return fail(ReadFailure::Kind::TooLarge);
    };
    // A file of exactly MaxReadBytes passes; one byte more is refused before anything is read.
    if (static_cast<std::uint64_t>(st.st_size) > MaxReadBytes)
        return tooLarge();

    // One byte more than the file holds shows whether it grew meanwhile;
    // then it is read on in a larger buffer, up to the limit.
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    std::size_t filled = 0;
    std::unique_ptr<char, FileBytes::Free> buffer;
    // Each call takes a new buffer of `size` bytes and copies in the `filled` bytes read so far.
    // Sizes of 2 MiB or more are rounded up to whole 2 MiB pages, as aligned_alloc needs: 3 MiB
    // asks for 4 MiB.
    const auto allocate = [&buffer, &filled](std::size_t size) {
        constexpr std::size_t hugePage = std::size_t{2} << 20;
        char* p = nullptr;
        if (size >= hugePage) {
            const std::size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
            p = static_cast<char*>(std::aligned_alloc(hugePage, rounded));
            if (p != nullptr)
                ::madvise(p, rounded, MADV_HUGEPAGE);
        } else {
            p = static_cast<char*>(std::malloc(size));
        }
        if (p == nullptr)
            throw std::bad_alloc();
        if (filled > 0)
            std::memcpy(p, buffer.get(), filled);
        buffer.reset(p);
    };
    allocate(capacity);
    for (;;) {
        // A 10-byte file gets 11 bytes; reading 10, then 0, ends with filled 10. If it grew
        // meanwhile, a full buffer doubles, up to MaxReadBytes + 1 bytes. Once a buffer of that
        // size is full, the file is over the limit.
        if (filled == capacity) {
            if (capacity > MaxReadBytes)
                return tooLarge();
            capacity = std::min<std::size_t>(capacity * 2, MaxReadBytes + 1);
            allocate(capacity);
        }
        const ssize_t n = ::read(fd, buffer.get() + filled, capacity - filled);
        if (n == 0)
            break;
        if (n < 0) {
            // A read cut short by a signal is tried again.
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return fail(ReadFailure::Kind::System, error);
        }
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The old buffer of `bytes`, if any, is freed here; `bytes` is untouched on every failure.
    bytes.data_ = std::move(buffer);
    bytes.size_ = filled;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, ReadFailure* failure)
{
    FileBytes read;
    if (!ReadFileBytes(path, read, failure))
        return false;
    bytes.assign(read.view());
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason)
{
    ReadFailure failure;
    if (ReadWholeFile(path, bytes, &failure))
        return true;
    if (reason)
        *reason = failure.Describe();
    return false;
}

} // namespace qor
