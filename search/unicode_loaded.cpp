#include "search/unicode_functions.h"

#include "platform/loaded_library.h"

// The versioned name of an ICU function, as its header renames it.
#define QOR_ICU_NAME(name) QOR_ICU_QUOTE(name)
#define QOR_ICU_QUOTE(name) #name

namespace qor {

const UnicodeFunctions& Icu()
{
    return LoadedLibrary::Functions<UnicodeFunctions>(
            QOR_ICU_SONAME, [](const LoadedLibrary& library, UnicodeFunctions& icu) {
#define QOR_ICU_LOAD(name) library.resolve(icu.name, QOR_ICU_NAME(name));
                QOR_ICU_FUNCTIONS(QOR_ICU_LOAD)
#undef QOR_ICU_LOAD
            });
}

} // namespace qor
