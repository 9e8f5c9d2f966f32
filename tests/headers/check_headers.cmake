# Compiles the headers given after <windows.h> with the mingw-w64 compiler:
# the program's headers must not clash with the system's macros
# (MessageBox, IDOK, RUSSIAN_CHARSET, min, max, ...).
#   cmake -DCOMPILER=... -DHEADERS=a.h;b.h -DINCLUDES=dir;dir -DWORK=dir -P check_headers.cmake
file(MAKE_DIRECTORY "${WORK}")
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags "-I${dir}")
endforeach()
set(source "${WORK}/after_windows_h.cpp")
set(text "#include <windows.h>\n")
foreach(header IN LISTS HEADERS)
  string(APPEND text "#include \"${header}\"\n")
endforeach()
file(WRITE "${source}" "${text}")
execute_process(COMMAND "${COMPILER}" ${flags} "${source}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Headers that do not compile after <windows.h>:\n${out}")
endif()
list(LENGTH HEADERS count)
message(STATUS "${count} headers compile after <windows.h>")
