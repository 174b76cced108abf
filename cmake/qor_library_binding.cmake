# qor_library_binding(<target> <NAME> <imported target> <link libraries> <library regex> <source stem> <define>)
# How both programs reach a library that few of their runs need, chosen once:
# QOR_<NAME>_BINDING "loaded" (dlopen of its soname at first use, through
# platform/loaded_library.h; <define> names the soname) or "linked" like any
# library. Compiles <source stem>_loaded.cpp or <source stem>_linked.cpp into <target>;
# a loaded library's soname is also the global property QOR_<NAME>_SONAME (for tests).
function(qor_library_binding target name imported libraries regex stem define)
  set(QOR_${name}_BINDING loaded CACHE STRING "How the programs reach ${name}: loaded (at first use) or linked")
  set_property(CACHE QOR_${name}_BINDING PROPERTY STRINGS loaded linked)
  set(binding ${QOR_${name}_BINDING})
  if(binding STREQUAL "linked")
    target_sources(${target} PRIVATE ${stem}_linked.cpp)
    target_link_libraries(${target} PRIVATE ${imported})
  elseif(binding STREQUAL "loaded")
    set(library ${libraries})
    list(FILTER library INCLUDE REGEX "${regex}")
    qor_soname(soname "${library}")
    # The package must depend on what no program links (packaging/CMakeLists.txt).
    get_filename_component(real "${library}" REALPATH)
    set_property(GLOBAL APPEND PROPERTY QOR_LOADED_LIBRARY_FILES "${real}")
    set_property(GLOBAL PROPERTY QOR_${name}_SONAME "${soname}")
    target_sources(${target} PRIVATE ${stem}_loaded.cpp)
    target_link_libraries(${target} PRIVATE qor_platform)
    target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  else()
    message(FATAL_ERROR "QOR_${name}_BINDING is '${binding}': loaded or linked")
  endif()
endfunction()
