#!/bin/bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DPROJECT1_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target project1
exec build/project1
