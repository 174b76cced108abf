#include "search/pcre2_functions.h"

namespace qor {

const Pcre2Functions& Pcre2()
{
#define QOR_PCRE2_LINK(name) .name = &::name,
    static const Pcre2Functions functions{QOR_PCRE2_FUNCTIONS(QOR_PCRE2_LINK)};
#undef QOR_PCRE2_LINK
    return functions;
}

} // namespace qor
