#!/bin/bash
# Start-up benchmark of the browser page: the bytes it loads and the times from
# navigation to its first contentful paint and to its window painted, on a
# first visit, a same-tab repeat and a new-tab return visit, the real site
# (build-web/site) against the hand-written twin (web_twin/), in one headless
# Chromium (web.mjs). Prints figures only; nothing here passes or fails.
#
#   bench/startup/run_web.sh [BUILD_DIR]     default: build-web/ of the tree
#
# RUNS (30) and PROFILE (0: the first visits profiled after the rounds) can
# be set in the environment. A new BUILD_DIR is configured with
# the preset "web".
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-web}")
runs=${RUNS:-30}
profile=${PROFILE:-0}

. "$root/scripts/packages.sh"
ensure_web_packages

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" = "$root/build-web" ]; then
    (cd "$root" && cmake --preset web)
  else
    cmake -S "$root" -B "$build" --toolchain "$root/cmake/toolchain-emscripten.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DPROJECT1_GUI_BACKEND=web -DBUILD_TESTING=OFF
  fi
fi
cmake --build "$build" -j"$(nproc)"
"$root/tests/web/npm-ci.sh"
echo "site: $build/site ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt"))"
node "$here/web.mjs" --site "$build/site" --twin "$here/web_twin" --runs "$runs" --profile "$profile"
