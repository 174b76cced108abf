#include "search/pcre2_functions.h"

#include "platform/loaded_library.h"

// The name of a PCRE2 function with its width, as its header renames it.
#define QOR_PCRE2_NAME(name) QOR_PCRE2_QUOTE(name)
#define QOR_PCRE2_QUOTE(name) #name

namespace qor {

const Pcre2Functions& Pcre2()
{
    return LoadedLibrary::Functions<Pcre2Functions>(
            QOR_PCRE2_SONAME, [](const LoadedLibrary& library, Pcre2Functions& pcre2) {
#define QOR_PCRE2_LOAD(name) library.resolve(pcre2.name, QOR_PCRE2_NAME(name));
                QOR_PCRE2_FUNCTIONS(QOR_PCRE2_LOAD)
#undef QOR_PCRE2_LOAD
            });
}

} // namespace qor
