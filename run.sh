#!/bin/bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPROJECT1_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target project1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/project1, but there is no display to open its window on (DISPLAY is not set)." >&2
  exit 1
fi
exec build/project1
