# Precompiled headers: the Qt, library and test-framework headers nearly
# every file takes are compiled once per kind of code instead of once per
# file, which is most of a build's compile time.
#
# One host target per kind compiles the header; every other target of that
# kind reuses it. The compiler takes a precompiled header only when the
# options that shape code and every definition it was made with match, so a
# host defines no more than the least of its users (Qt Widgets' definitions
# for the window code, Qt Core's for the rest) and compiles with their
# options. A target that links no Qt Widgets gets the Qt Core header, so a
# data-layer file still fails to build when it uses a window class it does
# not include. ORVIX_PRECOMPILED_HEADERS=OFF builds without them.

option(ORVIX_PRECOMPILED_HEADERS "Compile the common headers once" ON)
set(ORVIX_PRECOMPILED_DIR ${CMAKE_SOURCE_DIR}/cmake/precompiled)

# ccache keeps compiles that use a precompiled header only when told the
# header's definitions and time macros may be taken as they are.
function(orvix_ccache_launcher ccache)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros ${ccache} PARENT_SCOPE)
endfunction()

# The threads flag (which some libraries' own flags bring) on every target
# that shares a header: its definition must be the same on both sides.
set(ORVIX_PRECOMPILED_OPTIONS -pthread)

# The host target `name` of header `header` with the given Qt libraries
# (targets) and extra compile options.
function(orvix_precompiled_host name header)
  cmake_parse_arguments(ARG "" "" "LIBS;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${ORVIX_PRECOMPILED_DIR}/Anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${ORVIX_PRECOMPILED_OPTIONS} ${ARG_OPTIONS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${ORVIX_PRECOMPILED_DIR}/${header})
endfunction()

# The hosts of the libraries' and programs' headers (once Qt is found).
macro(orvix_precompiled_hosts)
  if(ORVIX_PRECOMPILED_HEADERS)
    orvix_precompiled_host(orvix_precompiled_core Core.h LIBS Qt6::Core)
    orvix_precompiled_host(orvix_precompiled_widgets Widgets.h LIBS Qt6::Widgets)
  endif()
endmacro()

# True in `out` when `target` links Qt Widgets, directly or through the
# project's own libraries.
function(orvix_links_widgets target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs interface)
    if(lib MATCHES "^Qt6?::Widgets$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${lib} AND lib MATCHES "^orvix_")
      orvix_links_widgets(${lib} found)
      if(found)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# Gives `target` the host's header that fits it (compiled with the build's
# own options: the libraries and the benchmark programs).
function(orvix_use_precompiled target)
  if(NOT ORVIX_PRECOMPILED_HEADERS)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${ORVIX_PRECOMPILED_OPTIONS})
  orvix_links_widgets(${target} widgets)
  if(widgets)
    target_precompile_headers(${target} REUSE_FROM orvix_precompiled_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM orvix_precompiled_core)
  endif()
endfunction()

# orvix_use_precompiled for every target of `type` (STATIC_LIBRARY,
# EXECUTABLE) defined in `dir` and the folders below it.
function(orvix_use_precompiled_below dir type)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(target_type ${target} TYPE)
    if(target_type STREQUAL type)
      orvix_use_precompiled(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    orvix_use_precompiled_below(${subdir} ${type})
  endforeach()
endfunction()
