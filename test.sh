#!/bin/bash
# Builds everything and runs every test: first the ordinary build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (with clang), together with the fuzz targets, then the Windows build
# (mingw-w64) with its tests under Wine, then the browser build (emscripten)
# with the core's tests under node, the toolkit's suites in headless Chromium
# and the page in Chromium, Firefox and WebKit, and at last the packages built
# twice and compared.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_packages --no-recommends "${SCREEN_READER_PACKAGES[@]}"
ensure_packages --no-recommends "${RELEASE_CHECK_PACKAGES[@]}"
jobs=$(nproc)

echo "== build and tests =="
cmake --preset default
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

echo "== the same under ASan and UBSan, and fuzzing =="
# The preset's tests leave out the package tests, which install the program
# once, from the ordinary build, and memcheck, which cannot run a sanitized
# program; it sets the sanitizers' options.
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

# preset_stage LABEL PRESET COMMAND...: runs the command that installs the
# stage's packages, then configures, builds and tests the preset, and says how
# long each step took.
preset_stage() {
  local label=$1 preset=$2 start installed built
  shift 2
  start=$SECONDS
  "$@"
  installed=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  built=$SECONDS
  ctest --preset "$preset" -j"$jobs" --no-tests=error
  echo "$label stage: packages $((installed - start)) s, build $((built - installed)) s," \
    "tests $((SECONDS - built)) s"
}

echo "== Windows build (mingw-w64) and its tests under Wine =="
preset_stage Windows windows ensure_packages --no-recommends "${WINDOWS_PACKAGES[@]}"

echo "== browser build (emscripten): the core under node, the window and the page in three engines =="
preset_stage Web web ensure_web_packages

echo "== the packages built twice, in two folders, and compared =="
/usr/bin/python3 tests/reproducible/check_reproducible.py --jobs "$jobs"
