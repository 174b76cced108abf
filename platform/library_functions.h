#pragma once
// The accessor of a library's table of functions, for the two files of a
// binding (`<stem>_loaded.cpp`, `<stem>_linked.cpp`): LIST is the table's
// X-macro, calling its argument with each function's name.

// The name as the library exports it: a header may rename a function by a
// macro (ICU's version, PCRE2's width), so the name is expanded before it is quoted.
#define QOR_EXPORTED_NAME(name) QOR_EXPORTED_NAME_TEXT(name)
#define QOR_EXPORTED_NAME_TEXT(name) #name

// `const Table& accessor()`: loads the library by its soname at the first
// call (platform/loaded_library.h) and takes every function of LIST from it.
#define QOR_LOADED_FUNCTIONS(Table, accessor, soname, LIST)                                              \
    const Table& accessor()                                                                              \
    {                                                                                                    \
        return ::qor::LoadedLibrary::Functions<Table>(                                                   \
                soname, [](const ::qor::LoadedLibrary& library, Table& table) { LIST(QOR_RESOLVE_FUNCTION) }); \
    }
#define QOR_RESOLVE_FUNCTION(name) library.resolve(table.name, QOR_EXPORTED_NAME(name));

// `const Table& accessor()`: the functions of LIST as linked.
#define QOR_LINKED_FUNCTIONS(Table, accessor, LIST)                                                      \
    const Table& accessor()                                                                              \
    {                                                                                                    \
        static const Table functions{LIST(QOR_LINK_FUNCTION)};                                           \
        return functions;                                                                                \
    }
#define QOR_LINK_FUNCTION(name) .name = &::name,

// A member of the table: a pointer to the function, of the function's own type.
#define QOR_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
