#include <iostream>

#include "cli/commands.h"

namespace qor::cli {

int RunConvert(const Args&)
{
    std::cerr << "qor convert: not built yet\n";
    return 1;
}

} // namespace qor::cli
