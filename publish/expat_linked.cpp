#include "publish/expat_functions.h"

namespace qor {

const ExpatFunctions& Expat()
{
#define QOR_EXPAT_LINK(name) .name = &::name,
    static const ExpatFunctions functions{QOR_EXPAT_FUNCTIONS(QOR_EXPAT_LINK)};
#undef QOR_EXPAT_LINK
    return functions;
}

} // namespace qor
