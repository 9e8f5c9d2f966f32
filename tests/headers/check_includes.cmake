# Portable sources include no toolkit or system header: Qt, <windows.h>, the
# POSIX headers and emscripten's only under a backend's folder
# (src/gui/<backend>/, of cmake/gui_backends.cmake) or a system's own
# (src/*/os/).
#   cmake -DSOURCE_DIR=<project> -DBACKENDS=headless;qt;... -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(APPEND sources project1.cpp unit1.h unit1.cpp)
set(system_headers "Q[A-Za-z]*|qt[a-z]*/.*|windows\\.h|commctrl\\.h|unistd\\.h|langinfo\\.h|iconv\\.h|locale\\.h|pthread\\.h|X11/.*|sys/.*|emscripten\\.h|emscripten/.*")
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
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(${system_headers})>")
  foreach(line IN LISTS lines)
    list(APPEND bad "${source}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " listing)
  message(FATAL_ERROR "Toolkit or system headers in portable sources:\n  ${listing}")
endif()
list(LENGTH sources count)
message(STATUS "${count} portable-or-backend sources checked")
