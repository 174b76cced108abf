#include "publish/expat_functions.h"

#include "platform/loaded_library.h"

namespace qor {

const ExpatFunctions& Expat()
{
    return LoadedLibrary::Functions<ExpatFunctions>(
            QOR_EXPAT_SONAME, [](const LoadedLibrary& library, ExpatFunctions& expat) {
#define QOR_EXPAT_LOAD(name) library.resolve(expat.name, #name);
                QOR_EXPAT_FUNCTIONS(QOR_EXPAT_LOAD)
#undef QOR_EXPAT_LOAD
            });
}

} // namespace qor
