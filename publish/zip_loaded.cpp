#include "publish/zip_functions.h"

#include "platform/loaded_library.h"

namespace qor {

const ZipFunctions& Zip()
{
    return LoadedLibrary::Functions<ZipFunctions>(
            QOR_LIBZIP_SONAME, [](const LoadedLibrary& library, ZipFunctions& zip) {
#define QOR_ZIP_LOAD(name) library.resolve(zip.name, #name);
                QOR_ZIP_FUNCTIONS(QOR_ZIP_LOAD)
#undef QOR_ZIP_LOAD
            });
}

} // namespace qor
