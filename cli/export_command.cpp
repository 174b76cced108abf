#include <iostream>

#include "cli/commands.h"

namespace qor::cli {

int RunExport(const Args&)
{
    std::cerr << "qor export: not built yet\n";
    return 1;
}

} // namespace qor::cli
