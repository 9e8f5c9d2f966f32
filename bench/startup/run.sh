#!/bin/bash
# Start-up benchmark: the program (startup_driver) against a bare Qt twin of
# its window (startup_twin), from exec to the first painted frame, in one Xvfb.
# Prints wall times and peak memory (median of RUNS runs, the two programs
# taking turns) and instructions (callgrind, whole process, median of
# CALLGRIND_RUNS runs), each with the ratio program/twin, then where the
# instructions go by phase. It only prints figures; nothing here passes or
# fails on them.
#
#   bench/startup/run.sh [BUILD_DIR]      default: the build/ folder of the tree
#
# RUNS (21), CALLGRIND_RUNS (5), BENCH_LANG (C.UTF-8) and RESULTS (a folder
# for the callgrind profiles, default BUILD_DIR/bench/startup/results) can be
# set in the environment.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
runs=${RUNS:-21}
callgrind_runs=${CALLGRIND_RUNS:-5}
bench_lang=${BENCH_LANG:-C.UTF-8}
results=$(realpath -m "${RESULTS:-$build/bench/startup/results}")

. "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

# --- build ---------------------------------------------------------------
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DPROJECT1_BENCHMARKS=ON
elif grep -q '^PROJECT1_BENCHMARKS:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "Turning PROJECT1_BENCHMARKS on in $build"
  cmake -S "$root" -B "$build" -DPROJECT1_BENCHMARKS=ON
fi
cmake --build "$build" -j"$(nproc)" --target startup_driver startup_twin startup_runner
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
bin=$build/bench/startup
mkdir -p "$results"

# --- one Xvfb for the whole run ------------------------------------------
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n1 "$work/display")

# The same small environment for every run. No session bus: the address
# points nowhere, so that the toolkit neither finds one nor starts one.
mkdir -m 0700 "$work/runtime"
run_env=(env -i "PATH=/usr/bin:/bin" "HOME=$work" "DISPLAY=$display" "LANG=$bench_lang"
  "XDG_RUNTIME_DIR=$work/runtime" "QT_QPA_PLATFORM=xcb" "QT_HASH_SEED=0"
  "DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus")

# --- wall time and peak memory -------------------------------------------
# One round first to warm the caches, then RUNS rounds, the two in turn.
measure() {  # program -> "WALL_MS FRAME_MS MAXRSS_KB" of one run
  "${run_env[@]}" "$bin/startup_runner" 1 60 "$bin/$1" 2>>"$work/$1.log" |
    awk '$1 == "median" { print $2, $3, $4 }'
}
for program in startup_driver startup_twin; do
  measure "$program" >/dev/null || { cat "$work/$program.log" >&2; exit 1; }
done
for _ in $(seq "$runs"); do
  for program in startup_driver startup_twin; do
    line=$(measure "$program") && [ -n "$line" ] || { cat "$work/$program.log" >&2; exit 1; }
    echo "$line" >>"$work/$program.runs"
  done
done
median() {  # column of a runs file
  sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- instructions ------------------------------------------------------------
for i in $(seq "$callgrind_runs"); do
  for program in startup_driver startup_twin; do
    out=$results/$program.$i.callgrind
    timeout 300 "${run_env[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" \
      "$bin/$program" >/dev/null 2>>"$work/$program.log" ||
      { cat "$work/$program.log" >&2; exit 1; }
    echo "$(sed -n 's/^totals: *//p' "$out") $out" >>"$work/$program.ir"
  done
done
median_ir() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
median_profile() { sort -n "$1" | awk '{ v[NR] = $2 } END { print v[int((NR + 1) / 2)] }'; }

# --- table -----------------------------------------------------------------
row() {  # label program twin decimals
  awk -v l="$1" -v p="$2" -v t="$3" -v d="$4" 'BEGIN {
    printf "%-26s %14.*f %14.*f %9.3f\n", l, d, p, d, t, p / t }'
}
echo
echo "Start-up to the first painted frame: $build ($build_type), Xvfb 1280x1024x24, LANG=$bench_lang"
echo "wall and memory: median of $runs runs each; instructions: median of $callgrind_runs callgrind runs"
printf "%-26s %14s %14s %9s\n" "" "program" "twin" "ratio"
row "to first frame (ms)" "$(median "$work/startup_driver.runs" 2)" \
  "$(median "$work/startup_twin.runs" 2)" 2
row "whole process (ms)" "$(median "$work/startup_driver.runs" 1)" \
  "$(median "$work/startup_twin.runs" 1)" 2
row "instructions (Ir)" "$(median_ir "$work/startup_driver.ir")" \
  "$(median_ir "$work/startup_twin.ir")" 0
row "peak RSS (KiB)" "$(median "$work/startup_driver.runs" 3)" \
  "$(median "$work/startup_twin.runs" 3)" 0
spread() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%d..%d", lo, hi }'; }
echo "instructions, lowest..highest run: program $(spread "$work/startup_driver.ir")," \
  "twin $(spread "$work/startup_twin.ir")"
echo "goal: ratio <= 1.050 in instructions and in peak RSS"

# --- where the instructions go ------------------------------------------------
# Inclusive Ir of the start-up's phases in the median profiles.
phases() {  # profile -> "load libinit init main exit lazy" (Ir)
  callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$1" 2>/dev/null | awk '
    function ir(s) { gsub(",", "", s); return s + 0 }
    !/^ *[0-9,]+ \(/ { next }
    /rtld.c:_dl_start \[/ { load = ir($1) }
    /dl-init.c:_dl_init \[/ { libinit = ir($1) }
    /:__libc_start_main@@/ { start = ir($1) }
    /libc_start_call_main.h:\(below main\)/ { call = ir($1) }
    /\/startup_(driver|twin).cpp:main \[/ { main = ir($1) }
    /exit.c:exit \[/ { ex = ir($1) }
    /:_dl_runtime_resolve_xsave \[/ { lazy = ir($1) }
    END { print load + 0, libinit + 0, start - call, main + 0, ex + 0, lazy + 0 }'
}
read -r p_load p_libinit p_init p_main p_exit p_lazy \
  < <(phases "$(median_profile "$work/startup_driver.ir")")
read -r t_load t_libinit t_init t_main t_exit t_lazy \
  < <(phases "$(median_profile "$work/startup_twin.ir")")
echo
printf "%-36s %14s %14s %12s\n" "phase (inclusive Ir)" "program" "twin" "difference"
phase() { printf "%-36s %14d %14d %+12d\n" "$1" "$2" "$3" $(($2 - $3)); }
phase "loading and relocation (ld.so)" "$p_load" "$t_load"
phase "libraries' static initialisers" "$p_libinit" "$t_libinit"
phase "the binary's static initialisers" "$p_init" "$t_init"
phase "main" "$p_main" "$t_main"
phase "exit handlers" "$p_exit" "$t_exit"
phase "lazy binding (PLT), in all of them" "$p_lazy" "$t_lazy"
echo "profiles: $results (callgrind_annotate --inclusive=yes FILE)"
