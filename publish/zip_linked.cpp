#include "publish/zip_functions.h"

namespace qor {

const ZipFunctions& Zip()
{
    static const ZipFunctions functions = [] {
        ZipFunctions linked;
#define QOR_ZIP_LINK(name) linked.name = &::name;
        QOR_ZIP_FUNCTIONS(QOR_ZIP_LINK)
#undef QOR_ZIP_LINK
        return linked;
    }();
    return functions;
}

} // namespace qor
