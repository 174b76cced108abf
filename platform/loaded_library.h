#pragma once
// A shared library loaded on first use rather than at the program's start:
// loading and relocating a library a start never calls (Graphviz, libzip and
// the libcrypto it brings) costs time and memory.
#include <stdexcept>
#include <string>

namespace qor {

// A library that cannot be loaded, or lacks a function: the message names it
// and gives the loader's reason.
class LibraryLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadedLibrary {
public:
    // Loads the library by its soname ("libzip.so.4") or path; throws LibraryLoadError
    // naming it and the loader's reason when it cannot be loaded.
    explicit LoadedLibrary(const std::string& soname);

    // The address of a function (or a constant) of the library or of the
    // libraries it needs; throws LibraryLoadError when there is none.
    template <typename Function>
    void resolve(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(address(name));
    }

    // The table of functions `bind` fills from the library, loaded at the first
    // call; a failed load throws and is tried again at the next call.
    template <typename Table>
    static const Table& Functions(const char* soname, void (*bind)(const LoadedLibrary&, Table&))
    {
        static const Table table = [&] {
            const LoadedLibrary library(soname);
            Table functions;
            bind(library, functions);
            return functions;
        }();
        return table;
    }

private:
    void* address(const char* name) const;

    std::string soname_;
    void* handle_ = nullptr;  // never closed: the functions stay in use until the program ends
};

} // namespace qor
