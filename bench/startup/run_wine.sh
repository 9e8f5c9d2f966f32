#!/bin/bash
# Start-up benchmark of the Windows build under Wine: from spawning an
# executable to its window being mapped on the X server, for the program
# (project1.exe) and the bare Win32 twin of its window, taking turns in one
# Xvfb (no window manager) and one wineserver session (wine_startup.py).
# Prints the median, lowest and highest of RUNS runs of each and the ratio
# program/twin of the medians, for the executables as built and stripped
# (and against a twin that also works at the window's DPI, win32_twin_dpi);
# nothing here passes or fails.
#
#   bench/startup/run_wine.sh [BUILD_DIR]     default: build-windows/ of the tree
#
# RUNS (31) can be set in the environment. A new BUILD_DIR is configured with
# the preset "windows", which builds the twin (bench/startup/CMakeLists.txt).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
runs=${RUNS:-31}

. "$root/scripts/packages.sh"
ensure_packages --no-recommends "${WINDOWS_PACKAGES[@]}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" = "$root/build-windows" ]; then
    (cd "$root" && cmake --preset windows)
  else
    cmake -S "$root" -B "$build" --toolchain "$root/cmake/toolchain-mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPROJECT1_BENCHMARKS=ON \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh"
  fi
elif grep -q '^PROJECT1_BENCHMARKS:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "Turning PROJECT1_BENCHMARKS on in $build"
  cmake -S "$root" -B "$build" -DPROJECT1_BENCHMARKS=ON
fi
cmake --build "$build" -j6 --target project1 win32_twin win32_twin_dpi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
echo "build: $build ($build_type)"

# Both also stripped, as the packages ship the program: Wine reads an
# executable's debugging information with the rest of its image.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
twin=$build/bench/startup/win32_twin.exe
twin_dpi=$build/bench/startup/win32_twin_dpi.exe
stripped=$build/bench/startup/stripped
mkdir -p "$stripped"
"$strip" --strip-all -o "$stripped/project1.exe" "$build/project1.exe"
"$strip" --strip-all -o "$stripped/win32_twin.exe" "$twin"
"$strip" --strip-all -o "$stripped/win32_twin_dpi.exe" "$twin_dpi"
ls -l "$build/project1.exe" "$twin" "$twin_dpi" "$stripped"/*.exe

# The programs measured, each as NAME=EXECUTABLE, and the ratios shown.
# twin-dpi: the twin that also places and makes its window at the window's
# DPI, as the program does.
/usr/bin/python3 "$here/wine_startup.py" --wine-root "$build/wine" --runs "$runs" \
  --ratio program/twin --ratio program-stripped/twin-stripped \
  --ratio program-stripped/twin-dpi-stripped \
  "program=$build/project1.exe" "twin=$twin" \
  "program-stripped=$stripped/project1.exe" "twin-stripped=$stripped/win32_twin.exe" \
  "twin-dpi-stripped=$stripped/win32_twin_dpi.exe"
