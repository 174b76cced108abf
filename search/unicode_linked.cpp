#include "search/unicode_functions.h"

namespace qor {

const UnicodeFunctions& Icu()
{
#define QOR_ICU_LINK(name) .name = &::name,
    static const UnicodeFunctions functions{QOR_ICU_FUNCTIONS(QOR_ICU_LINK)};
#undef QOR_ICU_LINK
    return functions;
}

} // namespace qor
