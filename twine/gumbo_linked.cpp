#include "twine/gumbo_functions.h"

namespace qor {

const GumboFunctions& Gumbo()
{
#define QOR_GUMBO_LINK(name) .name = &::name,
    static const GumboFunctions functions{QOR_GUMBO_FUNCTIONS(QOR_GUMBO_LINK)};
#undef QOR_GUMBO_LINK
    return functions;
}

} // namespace qor
