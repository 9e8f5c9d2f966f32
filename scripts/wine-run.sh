#!/bin/bash
# Runs a Windows program under Wine with the project's environment
# (wine-env.sh) and a time limit, and exits with the program's exit code
# (0-255; 124 when the limit ran out). It is the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR:
#   wine-run.sh PROGRAM.exe ARGUMENT...
#   wine-run.sh msiexec /i PACKAGE.msi /qn    (a program of the prefix)
# The Wine root is PROJECT1_WINE_ROOT, or else the folder wine/ of the build
# tree the program lies in (the one holding CMakeCache.txt). The time limit is
# PROJECT1_WINE_TIMEOUT seconds (120; 0 for none, for a program run by hand).
#
# The prefix is made on the first run (wine-env.sh). Wine's own processes
# inherit the output of the program that started them and may outlive it,
# which would keep a reader of a pipe waiting: the program writes to files,
# which are copied to this script's output after it ends.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
wine_fixed_layout "$here/wine-run.sh" "$@"

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
# A file, or a program of the prefix named without a folder (msiexec, reg).
program=$1
[[ $program == */* || -e $program ]] && program=$(realpath -m "$program")
shift

root=${PROJECT1_WINE_ROOT:-}
if [ -z "$root" ]; then
  [[ $program == /* ]] || { echo "$0: set PROJECT1_WINE_ROOT to run $program" >&2; exit 2; }
  dir=$(dirname "$program")
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] ||
    { echo "$0: $program is in no build tree; set PROJECT1_WINE_ROOT" >&2; exit 2; }
  root=$dir/wine
fi
wine_env "$root"
# The X server of the session (tests/windows/wine_session.py start), unless
# the caller names one: Wine's desktop process stays on the display of the
# first program that needs it, so all of a session's programs use the same.
if [ -z "${DISPLAY:-}" ] && [ -f "$root/display" ] &&
  kill -0 "$(cat "$root/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
  export DISPLAY=$(cat "$root/display")
fi
wine_prefix "$root" || { echo "$0: cannot make the Wine prefix (see $root/session.log)" >&2; exit 2; }

out=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -rf "$out"' EXIT
timeout -k 5 "${PROJECT1_WINE_TIMEOUT:-120}" wine "$program" "$@" \
  </dev/null >"$out/stdout" 2>"$out/stderr"
rc=$?
cat "$out/stdout"
cat "$out/stderr" >&2
[ $rc -eq 124 ] && echo "$0: $program ran out of time (${PROJECT1_WINE_TIMEOUT:-120} s)" >&2
exit $rc
