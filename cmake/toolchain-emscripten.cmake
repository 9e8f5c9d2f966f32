# Build for the browser with Debian's emscripten (em++, the libc++ and musl of
# its prebuilt cache in /usr/share/emscripten/cache, which it never rebuilds):
#   cmake --preset web    (CMakePresets.json), or
#   cmake -S . -B build-web --toolchain cmake/toolchain-emscripten.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Optimised links run emscripten's JavaScript optimiser, which needs acorn;
# Debian keeps it in /usr/share/nodejs, where node does not look unless told.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The program raises C++ exceptions and catches them in its error report;
# em++ leaves them out unless asked, at compiling and at linking.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# A memory that grows as the program needs (a long text pasted into a box, a
# test's large report), as a native program's does.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
