# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#   cmake --preset windows    (CMakePresets.json), or
#   cmake -S . -B build-windows --toolchain cmake/toolchain-mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Named with their thread model: installing the win32 variant would switch
# what the plain names point to, and with it GoogleTest has no std::mutex.
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wide-character Win32 API. The programs' own entry points are wmain or
# wWinMain, linked with -municode (target_link_options); GoogleTest's main
# is a plain main.
add_compile_definitions(UNICODE _UNICODE)
# The C and C++ run-times and winpthreads linked in: the programs import
# system DLLs only, so they run from any folder (and under Wine, which would
# not find libwinpthread-1.dll).
add_link_options(-static)
