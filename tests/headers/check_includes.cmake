# Portable sources include no toolkit or system header: they include the C++
# standard library, the header-only libraries the core is built with and the
# project's own headers, and nothing else. Qt, <windows.h>, GTK, Cocoa, the
# POSIX headers, emscripten's and any other are for a backend's folder
# (src/gui/<backend>/, of cmake/gui_backends.cmake) or a system's own
# (src/*/os/).
#   cmake -DSOURCE_DIR=<project> -DBACKENDS=headless;qt;... -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
# <vector>, <cstdint>, <string_view>: the standard library's names have no
# extension and no folder.
set(standard_header "[a-z_]+")
set(libraries "fast_float/[a-z_]+\\.h|utf8/[a-z0-9_]+\\.h")
# Where a quoted name is looked for: the including file's folder, then the
# include folders of the core, the toolkit and the program.
set(project_folders src/core src/gui .)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.mm")
list(APPEND sources project1.cpp unit1.h unit1.cpp)
if(NOT BACKENDS)
  message(FATAL_ERROR "No list of backends given (-DBACKENDS)")
endif()
set(bad)
foreach(source IN LISTS sources)
  if(source MATCHES "^src/(core|gui)/os/")
    continue()
  endif()
  string(REGEX REPLACE "^src/gui/([^/]+)/.*" "\\1" folder "${source}")
  if(NOT folder STREQUAL source AND folder IN_LIST BACKENDS)
    continue()
  endif()
  get_filename_component(source_folder "${source}" DIRECTORY)
  # #import too: Objective-C++ includes Cocoa so.
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*(include|import)[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*[a-z]+[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1\\2" include "${line}")
    string(SUBSTRING "${include}" 1 -1 name)
    set(allowed FALSE)
    if(include MATCHES "^<")
      if(name MATCHES "^(${standard_header}|${libraries})$")
        set(allowed TRUE)
      endif()
    else()
      foreach(base IN ITEMS ${source_folder} ${project_folders})
        if(EXISTS "${SOURCE_DIR}/${base}/${name}")
          set(allowed TRUE)
        endif()
      endforeach()
    endif()
    if(NOT allowed)
      list(APPEND bad "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " listing)
  message(FATAL_ERROR "Toolkit or system headers in portable sources:\n  ${listing}")
endif()
list(LENGTH sources count)
message(STATUS "${count} portable-or-backend sources checked")
