/*
 * Opens a shared library with dlopen and looks up its symbols, throwing LibraryLoadError with the
 * loader's reason on any failure.
 */
#include "platform/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace qor {

namespace {

std::string LoaderError()
{
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

} // namespace

LoadedLibrary::LoadedLibrary(const std::string& soname) : soname_(soname)
{
    handle_ = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw LibraryLoadError("cannot load " + soname + ": " + LoaderError());
}

void* LoadedLibrary::address(const char* name) const
{
    // Clears any earlier error, so the reason reported is this lookup's own.
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found)
        throw LibraryLoadError(soname_ + " has no " + name + ": " + LoaderError());
    return found;
}

} // namespace qor
