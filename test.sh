#!/bin/bash
# Builds everything and runs every test: first the ordinary build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (with clang), together with the fuzz targets, then the Windows build
# (mingw-w64) with its tests under Wine, then the browser build (emscripten)
# with the core's tests under node and the toolkit's suites and the site in
# headless Chromium, and at last the packages built twice and compared.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_packages --no-recommends "${SCREEN_READER_PACKAGES[@]}"
ensure_packages --no-recommends "${RELEASE_CHECK_PACKAGES[@]}"
jobs=$(nproc)

echo "== build and tests =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPROJECT1_BENCHMARKS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

echo "== the same under ASan and UBSan, and fuzzing =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=ON -DPROJECT1_SANITIZE=ON -DPROJECT1_FUZZ=ON -DPROJECT1_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The package tests install the program once, from the ordinary build; memcheck
# cannot run a sanitized program.
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE 'packaging|valgrind'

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

echo "== browser build (emscripten): the core under node, the window and the site in Chromium =="
preset_stage Web web ensure_web_packages

echo "== the packages built twice, in two folders, and compared =="
/usr/bin/python3 tests/reproducible/check_reproducible.py --jobs "$jobs"
