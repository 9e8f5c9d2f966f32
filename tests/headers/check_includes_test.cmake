# check_includes.cmake on small trees of its own, one a row: what each must
# refuse and what it must let through.
#   cmake -DCHECK=check_includes.cmake -DWORK=<folder> -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)

# rule | file | its line | refused or allowed
set(rows
  "gtk_header_refused|src/gui/form.cpp|#include <gtk/gtk.h>|refused"
  "gdk_header_refused|src/gui/controls.h|#include <gdk/gdk.h>|refused"
  "cocoa_import_refused|src/gui/form.mm|#import <Cocoa/Cocoa.h>|refused"
  "appkit_header_refused|src/gui/form.h|#  include <AppKit/AppKit.h>|refused"
  "qt_header_refused|src/gui/form.cpp|#include <QWidget>|refused"
  "windows_header_refused|src/core/conversions.cpp|#include <windows.h>|refused"
  "posix_header_refused|src/core/conversions.cpp|#include <unistd.h>|refused"
  "quoted_toolkit_header_refused|src/gui/form.cpp|#include \"gtk/gtk.h\"|refused"
  "program_refused_too|unit1.cpp|#include <QLabel>|refused"
  "folder_not_a_backend_refused|src/gui/gtk/window.cpp|#include <gtk/gtk.h>|refused"
  "standard_header_allowed|src/gui/form.cpp|#include <string_view>|allowed"
  "core_library_allowed|src/core/utf8.cpp|#include <utf8/cpp17.h>|allowed"
  "own_header_allowed|src/gui/form.cpp|#include \"peers.h\"|allowed"
  "core_header_from_toolkit_allowed|src/gui/form.cpp|#include \"errors.h\"|allowed"
  "backend_folder_allowed|src/gui/qt/window.cpp|#include <QWidget>|allowed"
  "system_folder_allowed|src/core/os/linux/regional_format.cpp|#include <langinfo.h>|allowed")

set(failures)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 rule)
  list(GET fields 1 file)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  set(tree ${WORK}/${rule})
  file(REMOVE_RECURSE ${tree})
  foreach(own IN ITEMS project1.cpp unit1.h unit1.cpp src/gui/peers.h src/core/errors.h)
    file(WRITE ${tree}/${own} "#pragma once\n")
  endforeach()
  file(APPEND ${tree}/${file} "#include <vector>\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DBACKENDS=headless;qt"
      -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(outcome allowed)
  else()
    set(outcome refused)
  endif()
  if(NOT outcome STREQUAL expected)
    list(APPEND failures "${rule}: ${outcome}, not ${expected}:\n${output}")
  elseif(outcome STREQUAL "refused" AND NOT output MATCHES "${file}: ")
    list(APPEND failures "${rule}: refused without naming ${file}:\n${output}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" listing)
  message(FATAL_ERROR "${listing}")
endif()
list(LENGTH rows count)
message(STATUS "${count} rows")
