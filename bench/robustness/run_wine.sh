#!/bin/bash
# The error box on a long entry under Wine: from Enter in the first box to
# the error box mapped on the X server, for the program (project1.exe) and a
# bare Win32 window with an edit box and the system's message box showing
# the same shortened text (win32_box_twin), taking turns in one Xvfb and one
# wineserver session (long_entry_wine.py). Prints the median, lowest and
# highest of RUNS rounds of each and the ratio program/twin; nothing here
# passes or fails.
#
#   bench/robustness/run_wine.sh [BUILD_DIR]     default: build-windows/ of the tree
#
# RUNS (3) and LENGTH (100000) can be set in the environment. A new
# BUILD_DIR is configured with the preset "windows".
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")

. "$root/scripts/packages.sh"
ensure_packages --no-recommends "${WINDOWS_PACKAGES[@]}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset windows -B "$build")
fi
cmake --build "$build" -j6 --target project1 win32_box_twin probe

/usr/bin/python3 "$here/long_entry_wine.py" --wine-root "$build/wine" \
  --probe "$build/tests/windows/probe.exe" --runs "${RUNS:-3}" --length "${LENGTH:-100000}" \
  --ratio program/twin \
  "program=$build/project1.exe" "twin=$build/bench/robustness/win32_box_twin.exe"
