#include <iostream>

#include "cli/commands.h"

namespace qor::cli {

int RunCheck(const Args&)
{
    std::cerr << "qor check: not built yet\n";
    return 1;
}

} // namespace qor::cli
