// The floor of any C++ command: libstdc++ loaded, one line printed. `qor --help` is measured beside it.
#include <iostream>

int main()
{
    std::cout << "usage: one_line\n";
}
