/*
 * Builds, with libzip, a ZIP archive in memory that holds one deflated entry, index.html, and
 * returns its bytes. A growable buffer source backs the archive. zip_source_keep holds that source
 * past zip_close, so the bytes written at close can be read back from it. Every libzip failure
 * ends in Fail, which releases the error record and throws std::runtime_error, while SourcePtr
 * frees the buffer on each way out.
 */
#include "publish/player_zip.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include "publish/zip_functions.h"

namespace qor {

namespace {

// Lets SourcePtr free the buffer source through the bound libzip functions on every exit, a throw
// from Fail included.
struct SourceFree {
    void operator()(zip_source_t* source) const { Zip().zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// Words the message while the error record still holds it, since zip_error_fini releases the
// record before the throw.
[[noreturn]] void Fail(const char* what, zip_error_t* error)
{
    std::string message = std::string(what) + ": " + Zip().zip_error_strerror(error);
    Zip().zip_error_fini(error);
    throw std::runtime_error(message);
}

} // namespace

std::string BuildPlayerZip(std::string_view indexHtml)
{
    const ZipFunctions& zip = Zip();
    // The archive is built in memory, so the caller can write it atomically.
    zip_error_t error;
    zip.zip_error_init(&error);
    SourcePtr buffer(zip.zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        Fail("cannot create the archive", &error);
    // ZIP_TRUNCATE starts a new, empty archive on the empty buffer.
    zip_t* archive = zip.zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        Fail("cannot create the archive", &error);
    zip.zip_source_keep(buffer.get());  // the archive releases its reference on close

    // With freep 0 the source does not free indexHtml's bytes; they are read at zip_close, while
    // the caller's text is still alive.
    zip_source_t* index = zip.zip_source_buffer(archive, indexHtml.data(), indexHtml.size(), 0);
    // A source that could not be made takes the same failure path as a failed add, as entry -1.
    const zip_int64_t entry = index ? zip.zip_file_add(archive, ZipIndexName, index, ZIP_FL_ENC_UTF_8) : -1;
    if (entry < 0) {
        // A source that zip_file_add did not take is still ours to free.
        zip.zip_source_free(index);
        // Copies the archive's error into `error` before zip_discard frees the archive and the
        // error held in it.
        zip.zip_error_set(&error, zip.zip_error_code_zip(zip.zip_get_error(archive)),
                          zip.zip_error_code_system(zip.zip_get_error(archive)));
        zip.zip_discard(archive);
        Fail("cannot add index.html", &error);
    }
    zip.zip_set_file_compression(archive, static_cast<zip_uint64_t>(entry), ZIP_CM_DEFLATE, 9);
    zip.zip_file_set_mtime(archive, static_cast<zip_uint64_t>(entry), std::time(nullptr), 0);
    // A regular file readable by all and written by its owner once unpacked
    // (without it unzip takes 0666 less the umask, and some tools 0666 itself).
    zip.zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(entry), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(0100644) << 16);
    // zip_close writes the whole archive into the buffer; when it fails the archive stays open, so
    // it is discarded.
    if (zip.zip_close(archive) < 0) {
        zip.zip_error_set(&error, zip.zip_error_code_zip(zip.zip_get_error(archive)),
                          zip.zip_error_code_system(zip.zip_get_error(archive)));
        zip.zip_discard(archive);
        Fail("cannot write the archive", &error);
    }

    // The stat gives the size written; the source must be opened before it can be read.
    zip_stat_t stat;
    if (zip.zip_source_stat(buffer.get(), &stat) < 0 || zip.zip_source_open(buffer.get()) < 0)
        Fail("cannot read the archive back", zip.zip_source_error(buffer.get()));
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip.zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip.zip_source_close(buffer.get());
    // A short read counts as a failure, so a partial archive is never returned.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        Fail("cannot read the archive back", zip.zip_source_error(buffer.get()));
    return bytes;
}

} // namespace qor
