#include <iostream>

#include "cli/commands.h"

namespace qor::cli {

int RunMap(const Args&)
{
    std::cerr << "qor map: not built yet\n";
    return 1;
}

} // namespace qor::cli
