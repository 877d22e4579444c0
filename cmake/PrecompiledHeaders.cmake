# SPDX-License-Identifier: MIT
# Precompiled headers: what nearly every file of a target includes, compiled once for a group of
# targets built with the same flags (the donor's, REUSE_FROM) instead of once per file. GCC's are
# large (over 100 MB) and take up to a second to load, about as long as parsing Qt's base headers, so
# a list holds only what most files include: every header added "to be safe" costs every file that
# does not use it. Each file still includes what it uses: the lists change no meaning, only speed.
#
# ccache cannot cache a compile that uses a precompiled header unless its sloppiness allows it
# (pch_defines,time_macros): a build through ccache goes without them, unless
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=OFF asks for them.
if(NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS OFF)
  foreach(tool IN LISTS CMAKE_CXX_COMPILER_LAUNCHER CMAKE_CXX_COMPILER)
    if(tool MATCHES "ccache")
      set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endif()

# GCC uses a precompiled header only in a file that defines every macro its donor defined (and the same
# way), so each donor is a target of its own with no more than its users have in common: Qt Core's,
# GoogleTest's and the build's.
#   pippet_precompiled_headers(DONOR HEADERS <header>... LINK <library>...)
# then target_precompile_headers(<target> REUSE_FROM DONOR) for a target that links those libraries.
function(pippet_precompiled_headers donor)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp CONTENT "// ${donor}: precompiled headers only\n")
  add_library(${donor} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp)
  target_link_libraries(${donor} PRIVATE ${arg_LINK})
  target_precompile_headers(${donor} PRIVATE ${arg_HEADERS})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
endfunction()
