#!/bin/bash
# One Wine session for a whole test or benchmark run:
#   wine-session.sh start ROOT   makes the prefix under ROOT if there is none
#                                yet, then starts a persistent wineserver
#   wine-session.sh stop ROOT    ends that wineserver and every Wine process
#                                of the prefix
# A cold wineserver costs about a second on each run, and the services it
# starts would hold the output pipe of whoever started them: here they start
# once, with their output in ROOT/session.log. The folder layout is in
# wine-env.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
wine_fixed_layout "$here/wine-session.sh" "$@"

usage() { echo "usage: $0 start|stop ROOT" >&2; exit 2; }
[ $# -eq 2 ] || usage
root=$(realpath -m "$2")
wine_env "$root"
log=$root/session.log

case $1 in
  start)
    wine_prefix "$root"
    # rc 2: a server for this prefix is up already; it is used as it is.
    rc=0
    wineserver -p </dev/null >>"$log" 2>&1 || rc=$?
    case $rc in
      0) echo "wineserver started" ;;
      2) echo "wineserver already running" ;;
      *) echo "wineserver failed ($rc), see $log" >&2; exit 1 ;;
    esac
    # Services and device drivers start now, not inside a test.
    wineboot </dev/null >>"$log" 2>&1
    # The RPC service too (exit code 1: it runs already). Left to the first
    # program that opens a window, it would start in the middle of that
    # program's start-up with the services' locale and write that locale's
    # number format over the user's in the registry, which the program is
    # about to read.
    wine net start RpcSs </dev/null >>"$log" 2>&1 || true
    ;;
  stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    ;;
  *) usage ;;
esac
