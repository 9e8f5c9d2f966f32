#!/bin/bash
# Start-up benchmark: the program (startup_driver) against two plain Qt twins
# of its window, from exec to the first painted frame, in one Xvfb:
# startup_twin sets the program's window icon and style as well,
# startup_bare_twin sets neither. Prints wall times and peak memory (median of
# RUNS runs, the three programs taking turns) and instructions (callgrind,
# whole process, median of CALLGRIND_RUNS runs), each with the ratios
# program/twin and program/bare twin, then where the instructions go by phase
# and in the parts where the three differ. It only prints figures; nothing
# here passes or fails on them.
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
programs=(startup_driver startup_twin startup_bare_twin)
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}" startup_runner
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
# One round first to warm the caches, then RUNS rounds, the three in turn.
measure() {  # program -> "WALL_MS FRAME_MS MAXRSS_KB" of one run
  "${run_env[@]}" "$bin/startup_runner" 1 60 "$bin/$1" 2>>"$work/$1.log" |
    awk '$1 == "median" { print $2, $3, $4 }'
}
for program in "${programs[@]}"; do
  measure "$program" >/dev/null || { cat "$work/$program.log" >&2; exit 1; }
done
for _ in $(seq "$runs"); do
  for program in "${programs[@]}"; do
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
  for program in "${programs[@]}"; do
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
row() {  # label program twin bare-twin decimals
  awk -v l="$1" -v p="$2" -v t="$3" -v b="$4" -v d="$5" 'BEGIN {
    printf "%-22s %13.*f %13.*f %13.*f %8.3f %8.3f\n", l, d, p, d, t, d, b, p / t, p / b }'
}
medians() {  # function file-suffix [column] -> the figure of each of the three programs
  local program
  for program in "${programs[@]}"; do "$1" "$work/$program.$2" "${3:-}"; done
}
echo
echo "Start-up to the first painted frame: $build ($build_type), Xvfb 1280x1024x24, LANG=$bench_lang"
echo "wall and memory: median of $runs runs each; instructions: median of $callgrind_runs callgrind runs"
printf "%-22s %13s %13s %13s %8s %8s\n" "" "program" "twin" "bare twin" "/twin" "/bare"
# shellcheck disable=SC2046
row "to first frame (ms)" $(medians median runs 2) 2
# shellcheck disable=SC2046
row "whole process (ms)" $(medians median runs 1) 2
# shellcheck disable=SC2046
row "instructions (Ir)" $(medians median_ir ir) 0
# shellcheck disable=SC2046
row "peak RSS (KiB)" $(medians median runs 3) 0
spread() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%d..%d", lo, hi }'; }
echo "instructions, lowest..highest run: program $(spread "$work/startup_driver.ir")," \
  "twin $(spread "$work/startup_twin.ir"), bare twin $(spread "$work/startup_bare_twin.ir")"
echo "goal: program/bare twin <= 1.050 in instructions and in peak RSS"

# --- where the instructions go ------------------------------------------------
# Inclusive Ir of the start-up's phases, and of the parts where the programs
# differ, in the median profiles. A part's figure counts its outermost calls
# only (callgrind marks recursive ones with a ').
annotate() { callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$1" 2>/dev/null; }
phases() {  # profile -> "load libinit init main exit lazy" (Ir)
  annotate "$1" | awk '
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
parts() {  # profile -> "icon set-icon style labels button" (Ir)
  annotate "$1" | awk '
    function ir(s) { gsub(",", "", s); return s + 0 }
    !/^ *[0-9,]+ \(/ { next }
    /:QImageReader::(read\(QImage\*\)|format\(\) const) \[/ { icon += ir($1) }
    /:QXcbWindow::setWindowIcon\(.*\) \[/ { seticon += ir($1) }
    /:QApplication::setStyle\(QString const&\) \[/ { style += ir($1) }
    /:QLabel::paintEvent\(.*\) \[/ { labels += ir($1) }
    /:QPushButton::paintEvent\(.*\) \[/ { button += ir($1) }
    END { print icon + 0, seticon + 0, style + 0, labels + 0, button + 0 }'
}
profiles=()
for program in "${programs[@]}"; do profiles+=("$(median_profile "$work/$program.ir")"); done
read -r p_load p_libinit p_init p_main p_exit p_lazy < <(phases "${profiles[0]}")
read -r t_load t_libinit t_init t_main t_exit t_lazy < <(phases "${profiles[1]}")
read -r b_load b_libinit b_init b_main b_exit b_lazy < <(phases "${profiles[2]}")
read -r p_icon p_seticon p_style p_labels p_button < <(parts "${profiles[0]}")
read -r t_icon t_seticon t_style t_labels t_button < <(parts "${profiles[1]}")
read -r b_icon b_seticon b_style b_labels b_button < <(parts "${profiles[2]}")
echo
printf "%-38s %12s %12s %12s %11s %11s\n" "inclusive Ir" "program" "twin" "bare twin" \
  "-twin" "-bare"
phase() {
  printf "%-38s %12d %12d %12d %+11d %+11d\n" "$1" "$2" "$3" "$4" $(($2 - $3)) $(($2 - $4))
}
phase "loading and relocation (ld.so)" "$p_load" "$t_load" "$b_load"
phase "libraries' static initialisers" "$p_libinit" "$t_libinit" "$b_libinit"
phase "the binary's static initialisers" "$p_init" "$t_init" "$b_init"
phase "main" "$p_main" "$t_main" "$b_main"
phase "exit handlers" "$p_exit" "$t_exit" "$b_exit"
phase "lazy binding (PLT), in all of them" "$p_lazy" "$t_lazy" "$b_lazy"
echo "of which:"
phase "  icon files read (QImageReader)" "$p_icon" "$t_icon" "$b_icon"
phase "  icon sent to X (setWindowIcon)" "$p_seticon" "$t_seticon" "$b_seticon"
phase "  style (QApplication::setStyle)" "$p_style" "$t_style" "$b_style"
phase "  labels painted (QLabel::paintEvent)" "$p_labels" "$t_labels" "$b_labels"
phase "  Start painted (QPushButton)" "$p_button" "$t_button" "$b_button"
echo "profiles: $results (callgrind_annotate --inclusive=yes FILE)"
