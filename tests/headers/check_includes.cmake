# Portable sources include no toolkit or system header: Qt only under
# src/gui/qt/, <windows.h>, the POSIX headers and emscripten's only under a
# backend's or a system's own folder.
#   cmake -DSOURCE_DIR=<project> -P check_includes.cmake
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(APPEND sources project1.cpp unit1.h unit1.cpp)
set(system_headers "Q[A-Za-z]*|qt[a-z]*/.*|windows\\.h|commctrl\\.h|unistd\\.h|langinfo\\.h|iconv\\.h|locale\\.h|pthread\\.h|X11/.*|sys/.*|emscripten\\.h|emscripten/.*")
set(bad)
foreach(source IN LISTS sources)
  if(source MATCHES "^src/gui/(qt|win32)/" OR source MATCHES "^src/(core|gui)/os/")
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
