#!/usr/bin/python3
"""Start-up of Windows programs under Wine: from spawning the program to its
main window being mapped on the X server. A benchmark: it prints figures and
passes or fails on none of them.

    wine_startup.py --wine-root ROOT [--runs N] [--caption TEXT] [--ratio NAME/NAME]...
        NAME=PROGRAM.exe ...

All runs happen in one session (one Xvfb with no window manager, one
persistent wineserver; the test library's WineSession, tests/lib/harness).
Each program is first
run once to warm the caches (the first window of a session also starts
Wine's desktop process; that run is shown apart), then the programs take
turns for N rounds. The clock starts just before the program is spawned
(wine itself, not a wrapper script) and stops when an X event listener on
the root window sees the MapNotify of a window with the caption; the window
is then closed through WM_DELETE_WINDOW (as a window manager would) and the
time to the program's end is shown as well, and so is the CPU time the
program's process took until its window was mapped (less disturbed by other
load on the machine than the wall time). --ratio A/B shows the median of A
divided by that of B.
"""

import argparse
import glob
import pathlib
import platform
import select
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(ROOT / "tests" / "lib"))
from harness import WineSession, x11  # noqa: E402

from Xlib import X  # noqa: E402


def wine_environment(session):
    """The environment scripts/wine-run.sh gives a program, read once."""
    script = '. "%s/scripts/wine-env.sh" && wine_env "$1" && env -0' % ROOT
    out = subprocess.run(["bash", "-c", script, "bash", str(session.wine_root)],
                         env=session.env, check=True, capture_output=True)
    return dict(item.split("=", 1) for item in out.stdout.decode().split("\0") if "=" in item)


class MapWatcher:
    """MapNotify events of the root window's children, with their time."""

    def __init__(self, x):
        self.x = x
        self.root = x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.name_atom = x.intern_atom("_NET_WM_NAME")
        self.utf8 = x.intern_atom("UTF8_STRING")
        x.sync()

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def caption(self, window):
        try:
            prop = window.get_full_property(self.name_atom, self.utf8)
        except Exception:  # gone again
            return None
        return None if prop is None else bytes(prop.value).decode("utf-8", "replace")

    def wait_mapped(self, caption, deadline):
        """(monotonic time of the MapNotify, the X window) of the window."""
        while True:
            while self.x.pending_events():
                event = self.x.next_event()
                seen = time.monotonic()
                if event.type == X.MapNotify and self.caption(event.window) == caption:
                    return seen, event.window
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError("no window %r mapped" % caption)
            select.select([self.x.fileno()], [], [], remaining)

    def close(self, window):
        """WM_DELETE_WINDOW, as a window manager sends it."""
        x11.ask_to_close(self.x, window)


def cpu_ms(pid):
    """CPU time so far of all threads of a process (schedstat), in ms."""
    total = 0
    for stat in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):  # a thread that ended meanwhile
            pass
    return total / 1e6


def run_once(env, exe, watcher, caption, workdir):
    """Milliseconds from spawn to the window mapped, the CPU time the
    program's process took until then, and the time from the close request
    to the program's end. wine runs the program in the process it starts."""
    watcher.drain()
    log = open(workdir / (exe.stem + ".log"), "ab")
    started = time.monotonic()
    # Without address space randomisation, as scripts/wine-run.sh runs Wine
    # (wine_fixed_layout in scripts/wine-env.sh); setarch runs wine in its
    # own process.
    process = subprocess.Popen(["setarch", platform.machine(), "--addr-no-randomize", "wine",
                                str(exe)], env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log)
    log.close()
    try:
        mapped, window = watcher.wait_mapped(caption, started + 60)
        cpu = cpu_ms(process.pid)
        closing = time.monotonic()
        watcher.close(window)
        if process.wait(30) != 0:
            raise RuntimeError("%s ended with %d" % (exe, process.returncode))
        ended = time.monotonic()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return (mapped - started) * 1000, cpu, (ended - closing) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-root", required=True, type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--caption", default="Зорбинка")
    parser.add_argument("--ratio", action="append", default=[], metavar="NAME/NAME")
    parser.add_argument("programs", nargs="+", metavar="NAME=PROGRAM.exe")
    args = parser.parse_args()
    programs = []
    for item in args.programs:
        name, _, path = item.partition("=")
        programs.append((name, pathlib.Path(path).resolve()))

    names = {name for name, _ in programs}
    for ratio in args.ratio:
        if not set(ratio.split("/")) <= names or ratio.count("/") != 1:
            parser.error("--ratio %s: not two of the programs' names" % ratio)

    workdir = args.wine_root.resolve() / "bench"
    workdir.mkdir(parents=True, exist_ok=True)
    with WineSession(args.wine_root, workdir=workdir) as session, \
            x11.connection(session.display) as x:
        env = wine_environment(session)
        env["DISPLAY"] = session.display
        watcher = MapWatcher(x)
        first = {name: run_once(env, exe, watcher, args.caption, workdir)[0]
                 for name, exe in programs}
        runs = {name: [] for name, _ in programs}
        for _ in range(args.runs):
            for name, exe in programs:
                runs[name].append(run_once(env, exe, watcher, args.caption, workdir))
        wine = subprocess.run(["wine", "--version"], env=env, capture_output=True, text=True)

    def median(name, column):
        return statistics.median(run[column] for run in runs[name])

    print("Start-up under %s: spawn to window mapped (MapNotify), Xvfb with no window "
          "manager, one wineserver; %d rounds after one warm-up run each"
          % (wine.stdout.strip(), args.runs))
    print("%-16s %10s %8s %8s %9s %11s %9s %14s" % (
        "program", "median ms", "min ms", "max ms", "stdev ms", "warm-up ms", "CPU ms",
        "close->end ms"))
    for name, _ in programs:
        t = [run[0] for run in runs[name]]
        print("%-16s %10.1f %8.1f %8.1f %9.1f %11.1f %9.1f %14.1f" % (
            name, statistics.median(t), min(t), max(t),
            statistics.stdev(t) if len(t) > 1 else 0, first[name], median(name, 1),
            median(name, 2)))
    print("CPU ms: the program's process until its window was mapped (median).")
    for ratio in args.ratio:
        a, _, b = ratio.partition("/")
        print("%s: %.3f to the window mapped, %.3f in CPU time" % (
            ratio, median(a, 0) / median(b, 0), median(a, 1) / median(b, 1)))


if __name__ == "__main__":
    main()
