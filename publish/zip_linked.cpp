#include "publish/zip_functions.h"

namespace qor {

const ZipFunctions& Zip()
{
#define QOR_ZIP_LINK(name) .name = &::name,
    static const ZipFunctions functions{QOR_ZIP_FUNCTIONS(QOR_ZIP_LINK)};
#undef QOR_ZIP_LINK
    return functions;
}

} // namespace qor
