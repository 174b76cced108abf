# qor_soname(<variable> <library file>): the soname ("libzip.so.4") of the
# library the build found, for the window to load it by at first use.
function(qor_soname variable library)
  get_filename_component(real "${library}" REALPATH)
  get_filename_component(name "${real}" NAME)
  if(NOT name MATCHES "^(lib.+\\.so\\.[0-9]+)")
    message(FATAL_ERROR "no soname in the name of ${real}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
