#!/usr/bin/python3
"""The error box on a long entry under Wine: from Start to the error box
mapped on the X server, for the program and for a bare Win32 window with an
edit box and the system's message box showing the same shortened text
(win32_box_twin.cpp). A benchmark: it prints figures and passes or fails on
none of them.

    long_entry_wine.py --wine-root ROOT --probe probe.exe [--runs N] [--length N]
        NAME=PROGRAM.exe ...

All runs happen in one session (one Xvfb with no window manager, one
persistent wineserver; the test library's WineSession). Each round starts
each program in turn: its first box is given the entry (WM_SETTEXT, by the
probe, which reads it from a file), then the clock starts just before Enter
is pressed in the box (xdotool) and stops when an X event listener on the
root window sees the MapNotify of the box, captioned "project1"; Cancel (by
the probe) ends the program. An entry is LENGTH characters of a pattern
(KINDS), one line that is not a number.
"""

import argparse
import pathlib
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(ROOT / "tests" / "lib"))
sys.path.insert(0, str(ROOT / "bench" / "startup"))
from harness import WineSession, wait_for, x11  # noqa: E402
from harness.wine import BOX_CLASS  # noqa: E402
from wine_startup import MapWatcher  # noqa: E402

# The entries, each LENGTH characters of a pattern.
KINDS = {"letters": "x", "digits": "1", "words": "слово ", "emoji": "\U0001F600",
         "tabs": "\tб", "lines": "a\n"}
CAPTION = "Зорбинка"
BOX_CAPTION = "project1"
IDCANCEL = 2


def run_once(session, watcher, exe, entry_file):
    """Seconds from Enter to the box mapped."""
    earlier = {window["hwnd"] for window in session.windows()}
    program = session.start(exe, timeout=600)
    try:
        window = session.wait_window(CAPTION, timeout=60, besides=earlier)
        edit = min((c for c in window["children"] if c["class"] == "Edit"), key=lambda c: c["id"])
        if not session.inspect("settext-file", edit["hwnd"], entry_file)["set"]:
            raise RuntimeError("%s: the entry was not set" % exe)
        x, y, w, h = edit["rect"]
        session.click(x + w // 2, y + h // 2)
        wait_for(lambda: session.focused(window)["hwnd"] == edit["hwnd"], 60, "the box focused")
        watcher.drain()
        started = time.monotonic()
        session.key("Return")
        mapped, _ = watcher.wait_mapped(BOX_CAPTION, started + 600)
        box = wait_for(lambda: next((w for w in session.windows()
                                     if w["class"] == BOX_CLASS and w["pid"] == window["pid"]),
                                    None), 600, "the box listed")
        session.click_button(next(c for c in box["children"] if c["id"] == IDCANCEL))
        program.wait(600)
        return mapped - started
    finally:
        program.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-root", required=True, type=pathlib.Path)
    parser.add_argument("--probe", required=True, type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--length", type=int, default=100_000)
    parser.add_argument("--kind", choices=KINDS, action="append", metavar="KIND",
                        help="the entry's pattern (%s; repeatable; default digits and letters)"
                        % ", ".join(KINDS))
    parser.add_argument("--ratio", action="append", default=[], metavar="NAME/NAME")
    parser.add_argument("programs", nargs="+", metavar="NAME=PROGRAM.exe")
    args = parser.parse_args()
    kinds = args.kind or ["digits", "letters"]
    programs = [(name, pathlib.Path(path).resolve())
                for name, _, path in (item.partition("=") for item in args.programs)]

    workdir = args.wine_root.resolve() / "bench"
    workdir.mkdir(parents=True, exist_ok=True)
    runs = {(kind, name): [] for kind in kinds for name, _ in programs}
    with WineSession(args.wine_root, args.probe, workdir=workdir) as session, \
            x11.connection(session.display) as x:
        watcher = MapWatcher(x)
        for kind in kinds:
            entry_file = workdir / ("long_entry_%s.txt" % kind)
            pattern = KINDS[kind]
            entry_file.write_text((pattern * (args.length // len(pattern) + 1))[:args.length],
                                  encoding="utf-8")
            for _ in range(args.runs):
                for name, exe in programs:
                    runs[kind, name].append(run_once(session, watcher, exe, entry_file) * 1000)
        wine = subprocess.run(["wine", "--version"], env=session.wine_env,
                              capture_output=True, text=True)

    print("The error box on an entry of %d characters under %s: Enter to the box mapped "
          "(MapNotify); %d rounds" % (args.length, wine.stdout.strip(), args.runs))
    print("%-8s %-10s %10s %9s %9s" % ("entry", "program", "median ms", "min ms", "max ms"))
    for kind in kinds:
        for name, _ in programs:
            t = runs[kind, name]
            print("%-8s %-10s %10.1f %9.1f %9.1f" % (kind, name, statistics.median(t), min(t),
                                                      max(t)))
        for ratio in args.ratio:
            a, _, b = ratio.partition("/")
            print("%-8s %s: %.2f" % (kind, ratio, statistics.median(runs[kind, a]) /
                                     statistics.median(runs[kind, b])))


if __name__ == "__main__":
    main()
