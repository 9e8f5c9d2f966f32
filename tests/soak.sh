#!/bin/bash
# Runs each end-to-end group of tests N times while every core is kept busy,
# and prints a table: group, passes/runs, the tests that failed (with how
# often). Not part of CI: a test that fails only sometimes under load is a
# fault to mend at its cause, and this is how one is found.
#
#   tests/soak.sh [-n N] [-j JOBS] [--load stress|build|none] [GROUP...]
#
# N runs per group (10); JOBS: ctest's -j (4); the load: stress-ng with one
# CPU worker per core (installed here if missing, SOAK_PACKAGES of
# scripts/packages.sh), a parallel build of the program looping in a folder
# of its own (build-soak-load/), or none. GROUP...: the names of the groups
# below to run (all that have their build folder by default). The build
# folders must be built already; the logs of each run go to
# build/soak/GROUP/RUN.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# One line a group: its name, its build folder, and the ctest arguments
# that choose its tests (label expressions, all of which a test must
# match): another browser engine is one more line.
groups=(
  "x11          build         -L ^e2e$ -LE ^wayland$"
  "wayland      build         -L ^wayland$"
  "robustness   build         -L ^robustness$"
  "screen_reader build        -L ^screen_reader$"
  "windows      build-windows -L ^windows_(e2e|packaging)$"
  "web:chromium build-web     -L ^web_e2e$ -L ^chromium$"
  "web:firefox  build-web     -L ^web_e2e$ -L ^firefox$"
  "web:webkit   build-web     -L ^web_e2e$ -L ^webkit$"
)

runs=10 jobs=4 load=stress
chosen=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    -h | --help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) chosen+=("$1"); shift ;;
  esac
done

. scripts/packages.sh
logs=$root/build/soak
mkdir -p "$logs"

load_pid=
stop_load() {
  if [ -n "$load_pid" ]; then
    kill -- -"$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
    load_pid=
  fi
}
trap stop_load EXIT
case $load in
  stress)
    ensure_packages "${SOAK_PACKAGES[@]}"
    load_text="stress-ng --cpu $(nproc)"
    setsid stress-ng --cpu "$(nproc)" --quiet >"$logs/load.log" 2>&1 &
    load_pid=$!
    ;;
  build)
    load_text="a parallel build (-j$(nproc)) looping"
    cmake -S . -B build-soak-load -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      >"$logs/load.log" 2>&1
    setsid bash -c 'while :; do cmake --build "$1" --clean-first -j"$2" || exit 1; done' \
      bash build-soak-load "$(nproc)" >>"$logs/load.log" 2>&1 &
    load_pid=$!
    ;;
  none) load_text="no load" ;;
  *) echo "--load is stress, build or none" >&2; exit 2 ;;
esac

table=()
for line in "${groups[@]}"; do
  read -r name folder args <<<"$line"
  if [ ${#chosen[@]} -gt 0 ] && [[ " ${chosen[*]} " != *" $name "* ]]; then continue; fi
  if [ ! -f "$folder/CTestTestfile.cmake" ]; then
    echo "== $name: no $folder/ (configure and build it first); left out"
    continue
  fi
  read -ra ctest_args <<<"$args"
  mkdir -p "$logs/${name//:/_}"
  passes=0 started=$SECONDS
  declare -A failed=()
  for ((run = 1; run <= runs; run++)); do
    log=$logs/${name//:/_}/$run.log
    if ctest --test-dir "$folder" --output-on-failure --no-tests=error -j"$jobs" \
      "${ctest_args[@]}" >"$log" 2>&1; then
      passes=$((passes + 1))
      echo "== $name run $run/$runs: passed"
    else
      # ctest's summary: "  321 - windows_e2e:program (Failed)".
      names=$(sed -n 's/^[[:space:]]*[0-9]\+ - \([^ ]*\) (.*)$/\1/p' "$log")
      [ -n "$names" ] || names="(no test named: see $log)"
      for test in $names; do failed[$test]=$((${failed[$test]:-0} + 1)); done
      echo "== $name run $run/$runs: FAILED $(echo $names) ($log)"
    fi
  done
  failing=""
  for test in "${!failed[@]}"; do failing+="$test (${failed[$test]}) "; done
  table+=("$(printf '| %-12s | %5s | %6d s | %s |' "$name" "$passes/$runs" \
    $(((SECONDS - started) / runs)) "${failing:-}")")
  unset failed
done
stop_load

echo
echo "Soak: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(free -g | awk '/^Mem:/ {print $2}') GiB," \
  "$(. /etc/os-release && echo "$PRETTY_NAME"), under $load_text, ctest -j$jobs"
echo
echo "| group        | passes | a run    | failing tests (times) |"
echo "|--------------|--------|----------|-----------------------|"
printf '%s\n' "${table[@]}"
