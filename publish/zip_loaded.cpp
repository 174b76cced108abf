#include "publish/zip_functions.h"

#include "shell/loaded_library.h"

namespace qor {

const ZipFunctions& Zip()
{
    // A failed load throws and is tried again at the next use.
    static const ZipFunctions functions = [] {
        const LoadedLibrary library(QOR_LIBZIP_SONAME);
        ZipFunctions loaded;
#define QOR_ZIP_LOAD(name) library.resolve(loaded.name, #name);
        QOR_ZIP_FUNCTIONS(QOR_ZIP_LOAD)
#undef QOR_ZIP_LOAD
        return loaded;
    }();
    return functions;
}

} // namespace qor
