# The window toolkit's backends, each a folder of src/gui/ (and of
# tests/gui/, its test driver). The build option, the header checks and the
# test drivers all take the list from here.
#
#   headless: plain state, no display; every build has it, for the
#             toolkit's behaviour suite and as the model of a new port
#   qt:       Qt Widgets (Linux)
#   win32:    the Win32 API (Windows)
#   web:      the browser's page (emscripten)
set(PROJECT1_GUI_BACKENDS headless qt win32 web)

# The backends the program is built on: those with a folder program/<backend>/
# (its executable, resources and packages).
set(PROJECT1_GUI_PROGRAM_BACKENDS)
foreach(backend IN LISTS PROJECT1_GUI_BACKENDS)
  if(EXISTS ${PROJECT_SOURCE_DIR}/program/${backend}/CMakeLists.txt)
    list(APPEND PROJECT1_GUI_PROGRAM_BACKENDS ${backend})
  endif()
endforeach()

if(WIN32)
  set(project1_default_backend win32)
elseif(EMSCRIPTEN)
  set(project1_default_backend web)
else()
  set(project1_default_backend qt)
endif()
set(PROJECT1_GUI_BACKEND ${project1_default_backend} CACHE STRING
  "Window toolkit backend of the program: one of ${PROJECT1_GUI_PROGRAM_BACKENDS}")
set_property(CACHE PROJECT1_GUI_BACKEND PROPERTY STRINGS ${PROJECT1_GUI_PROGRAM_BACKENDS})
if(PROJECT1_GUI_BACKEND STREQUAL "headless")
  # With no user, its event loop has nothing to wait for: a program on it
  # would show nothing and end as soon as it started.
  message(FATAL_ERROR "PROJECT1_GUI_BACKEND=headless: the headless backend makes no program "
    "(it draws nothing and takes no input); every build has it for the toolkit's tests, "
    "tests/gui/headless/. The program's backend is one of: ${PROJECT1_GUI_PROGRAM_BACKENDS}")
elseif(NOT PROJECT1_GUI_BACKEND IN_LIST PROJECT1_GUI_PROGRAM_BACKENDS)
  message(FATAL_ERROR "No window toolkit backend '${PROJECT1_GUI_BACKEND}': "
    "PROJECT1_GUI_BACKEND is one of ${PROJECT1_GUI_PROGRAM_BACKENDS}")
endif()

# The backends this build makes: the headless one, and the program's.
set(PROJECT1_GUI_BUILT_BACKENDS headless ${PROJECT1_GUI_BACKEND})
