#include "twine/gumbo_functions.h"

#include "platform/loaded_library.h"

namespace qor {

const GumboFunctions& Gumbo()
{
    return LoadedLibrary::Functions<GumboFunctions>(
            QOR_GUMBO_SONAME, [](const LoadedLibrary& library, GumboFunctions& gumbo) {
#define QOR_GUMBO_LOAD(name) library.resolve(gumbo.name, #name);
                QOR_GUMBO_FUNCTIONS(QOR_GUMBO_LOAD)
#undef QOR_GUMBO_LOAD
            });
}

} // namespace qor
