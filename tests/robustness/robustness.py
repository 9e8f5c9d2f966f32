#!/usr/bin/python3
"""What the robustness tests need beyond the test library (tests/lib/harness):
many Start presses typed in one go, memcheck's reports and its gdbserver,
the X clipboard, the error box's windows, and a seeded driver of random keys
and clicks.

Everything here waits for conditions with time-outs and ends what it starts.
Only Debian-packaged modules and programs are used (valgrind, xclip,
xdotool).
"""

import pathlib
import random
import re
import subprocess
import sys
import time
from dataclasses import dataclass, field

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402
from harness import HarnessError, wait_for, x11  # noqa: E402

# ---------------------------------------------------------------------------
# The numbers the result line shows

def format_number(value, separator="."):
    """A double as the result line writes it when it is small and has few
    digits: no exponent, no trailing zeros, at most 15 significant digits.
    Only for 0 and magnitudes from 1E-4 to below 1E15."""
    if (value != 0 and not 1e-4 <= abs(value) < 1e15) or str(value) == "-0.0":
        raise ValueError(f"{value!r} is outside what this helper writes")
    text = f"{value:.15g}"
    if "e" in text:
        raise ValueError(f"{value!r} would need an exponent")
    return text.replace(".", separator)


def expected_result(entries, separator="."):
    """The result line for three entries that are plain numbers."""
    a, b, c = (float(e.replace(separator, ".")) for e in entries)
    return harness.result_line(format_number((a + b) / 2, separator),
                               format_number((a + c) / 2, separator),
                               format_number((b + c) / 2, separator))


# ---------------------------------------------------------------------------
# Typing many entries at once

# xdotool key names of the characters the bulk typing uses: on the keyboard
# map of a bare X server, so that no key is remapped while typing.
_KEY_NAMES = {"-": "minus", "+": "plus", ".": "period", ",": "comma", " ": "space"}


def key_names(text):
    names = []
    for char in text:
        if char.isascii() and char.isalnum():
            names.append(char)
        elif char in _KEY_NAMES:
            names.append(_KEY_NAMES[char])
        else:
            raise ValueError(f"{char!r} is not typed by key name")
    return names


def replace_and_press_enter(session, entries):
    """In the focused box: for each entry, selects all, types the entry and
    presses Enter; all in one xdotool run. Returns at once: the program
    handles the keys in order as they come."""
    keys = []
    for entry in entries:
        keys += ["ctrl+a"] + (key_names(entry) or ["BackSpace"]) + ["Return"]
    if keys:
        session.xdotool("key", "--delay", "0", "--", *keys)


# ---------------------------------------------------------------------------
# memcheck

_NUMBER = r"([\d,]+)"
_LEAK_KINDS = ("definitely lost", "indirectly lost", "possibly lost", "still reachable",
               "suppressed")


@dataclass
class LeakSummary:
    """memcheck's LEAK SUMMARY: {kind: (bytes, blocks)}."""
    kinds: dict = field(default_factory=dict)

    def bytes(self, kind):
        return self.kinds.get(kind, (0, 0))[0]

    def blocks(self, kind):
        return self.kinds.get(kind, (0, 0))[1]

    def __str__(self):
        return ", ".join(f"{kind} {b:,} B in {n:,} blocks" for kind, (b, n) in self.kinds.items())


def parse_leak_summary(text):
    """The last LEAK SUMMARY in memcheck's output, or None. A summary with
    nothing left at all ("All heap blocks were freed") counts as zeros."""
    start = text.rfind("LEAK SUMMARY:")
    if start < 0:
        if "All heap blocks were freed" in text:
            return LeakSummary({kind: (0, 0) for kind in _LEAK_KINDS})
        return None
    summary = LeakSummary()
    for kind in _LEAK_KINDS:
        # vgdb's summaries add the change since the last one in parentheses.
        match = re.search(kind + r": " + _NUMBER + r" (?:\([^)]*\) )?bytes in " + _NUMBER,
                          text[start:])
        if match:
            summary.kinds[kind] = tuple(int(g.replace(",", "")) for g in match.groups())
    if "definitely lost" not in summary.kinds:
        raise ValueError(f"a leak summary without 'definitely lost':\n{text[start:]}")
    return summary


def parse_error_count(text):
    """The number in memcheck's last "ERROR SUMMARY: N errors"."""
    found = re.findall(r"ERROR SUMMARY: " + _NUMBER + " errors", text)
    if not found:
        raise ValueError("memcheck wrote no ERROR SUMMARY")
    return int(found[-1].replace(",", ""))


def memcheck_wrapper(log_file, suppressions, error_exitcode):
    """The valgrind command line the program runs under. Leaks of the
    'definite' kind count as errors (and so give error_exitcode); 'possible'
    ones are listed in the log but do not fail the run: the toolkit's
    threads hold pointers into the middle of blocks that memcheck cannot
    follow."""
    return ["valgrind", "--tool=memcheck", "--leak-check=full",
            "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite",
            f"--error-exitcode={error_exitcode}", f"--suppressions={suppressions}",
            "--num-callers=30", "--vgdb=yes", f"--log-file={log_file}"]


@dataclass
class LossRecord:
    """One loss record of a leak search: its kind, its bytes and blocks with
    their change since the search before, and the stack that allocated its
    blocks."""
    kind: str
    bytes: int
    bytes_change: int
    blocks: int
    blocks_change: int
    stack: str


# "1,024 (+512) bytes in 2 (+1) blocks are still reachable in loss record 7 of 9"; lost
# blocks put their direct and indirect bytes in parentheses before "bytes".
_LOSS_RECORD = re.compile(r"^==\d+== " + _NUMBER + r" \(([+-][\d,]+)\) (?:\(.*\) )?bytes in "
                          + _NUMBER + r" \(([+-][\d,]+)\) blocks are (.+?) in loss record",
                          re.MULTILINE)


def parse_loss_records(text):
    """The loss records of a leak search that reports changes, with their
    allocation stacks."""
    records = []
    found = list(_LOSS_RECORD.finditer(text))
    for i, match in enumerate(found):
        end = found[i + 1].start() if i + 1 < len(found) else len(text)
        frames = [line.split("==", 2)[-1].strip() for line in text[match.end():end].splitlines()]
        stack = "\n".join(f for f in frames if f.startswith(("at ", "by ")))
        numbers = [int(match.group(g).replace(",", "")) for g in (1, 2, 3, 4)]
        records.append(LossRecord(match.group(5), *numbers, stack))
    return records


@dataclass
class LeakSearch:
    """A leak search while the program runs: its summary and, when asked
    for, the loss records that changed since the search before."""
    summary: LeakSummary
    changed: list = field(default_factory=list)


def vgdb_leak_search(pid, changes=False, timeout=60):
    """Asks the program running under memcheck, through its gdbserver, for a
    leak search now; with changes, for the loss records of every kind that
    changed since the search before. vgdb wakes a program that waits in a
    system call with ptrace; where ptrace is not allowed it fails, and this
    raises HarnessError saying so."""
    command = ["leak_check", "full", "reachable", "changed"] if changes else ["leak_check",
                                                                             "summary"]
    try:
        out = subprocess.run(["vgdb", f"--pid={pid}", *command],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"vgdb leak_check gave no answer within {timeout} s") from None
    text = out.stdout + out.stderr
    summary = parse_leak_summary(text)
    if out.returncode != 0 or summary is None:
        raise HarnessError(f"vgdb leak_check failed (exit code {out.returncode}):\n{text}")
    return LeakSearch(summary, parse_loss_records(text) if changes else [])


# ---------------------------------------------------------------------------
# X: the clipboard, the error box's windows

class ClipboardOwner:
    """Puts text on the X clipboard: xclip, run in the foreground, holds the
    selection and serves it (in increments, when large) until it is ended
    or another client takes the clipboard."""

    def __init__(self, desktop, text, timeout=20.0):
        self.desktop = desktop
        self.data = text.encode("utf-8")
        self.timeout = timeout
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen(
            ["xclip", "-quiet", "-selection", "clipboard", "-target", "UTF8_STRING", "-in"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=self.desktop.child_env(), preexec_fn=harness.die_with_parent())
        self.proc.stdin.write(self.data)
        self.proc.stdin.close()
        wait_for(lambda: x11.selection_owned(self.desktop.display, "CLIPBOARD"),
                 self.timeout, "xclip to own the clipboard",
                 abort=lambda: self.proc.poll() is not None and
                 f"xclip ended: {self.proc.stderr.read().decode(errors='replace')}")
        return self

    def __exit__(self, *exc):
        harness.end_process(self.proc)
        if self.proc.stderr:
            self.proc.stderr.close()


def inside(inner, outer):
    """Whether rectangle inner (x, y, w, h) lies wholly inside outer."""
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return iw > 0 and ih > 0 and ox <= ix and oy <= iy and ix + iw <= ox + ow and \
        iy + ih <= oy + oh


def error_box_windows(session):
    """{X id: title} of the program's mapped windows, but the main one, that
    the window manager manages and that carry the error box's caption. (The
    toolkit names a context menu after the program as well, but a menu is an
    override-redirect window, which no window manager manages.)"""
    try:
        found = {w: t for w, t in session.windows().items()
                 if w != session.window and t == harness.error_caption(session.program)}
        return {w: t for w, t in found.items()
                if not x11.override_redirect(session.desktop.display, w)}
    except Exception:  # noqa: BLE001 - the program ended while the list was read
        return {}


def error_box_buttons(session):
    """[(name, (x, y, w, h))] of the push buttons of the error box, read
    over AT-SPI."""
    import pyatspi
    found = []
    for dialog in session.dialogs():
        for child in harness.walk(dialog):
            if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                found.append((child.name.replace("&", ""), session.extents(child)))
    return found


def wait_box_up(session, timeout):
    """Waits until an error box is up and has the keyboard focus, or the
    program has ended; returns "up" or "ended"."""
    def up():
        if session.proc.poll() is not None:
            return "ended"
        boxes = error_box_windows(session)
        try:
            return "up" if boxes and session.focused_window() in boxes else None
        except HarnessError:
            return None
    return wait_for(up, timeout, "the error box to come up with the focus")


def wait_box_settled(session, timeout, patience=3.0):
    """After an error box was seen: waits until it has the keyboard focus,
    or is gone again (a key already on its way answered it), or the program
    has ended. Returns ("up", clicked), ("gone", clicked) or ("ended",
    clicked).

    The window manager may show a box without the focus when the main
    window was clicked while the box came up (it keeps a new window from
    taking the focus from one the user has just used). A box that has not
    taken the focus after patience seconds is then clicked on its title bar,
    as a user would; clicked says whether that was done."""
    def settled():
        if session.proc.poll() is not None:
            return "ended"
        boxes = error_box_windows(session)
        if not boxes:
            return "gone"
        try:
            return "up" if session.focused_window() in boxes else None
        except HarnessError:
            return None
    try:
        return wait_for(settled, patience, "the error box to take the focus"), False
    except HarnessError:
        boxes = error_box_windows(session)
        if not boxes or session.proc.poll() is not None:
            raise
        x, y, w, _ = x11.frame_geometry(session.desktop.display, next(iter(boxes)))
        session.click_at(x + w // 3, y + 8)
    return wait_for(settled, timeout, "the error box to take the focus after a click on "
                    "its title bar"), True


def wait_box_closed(session, timeout):
    """Waits until the error box is gone, or the program has ended;
    returns "gone" or "ended"."""
    def closed():
        if session.proc.poll() is not None:
            return "ended"
        return "gone" if not error_box_windows(session) else None
    return wait_for(closed, timeout, "the error box to close")


# ---------------------------------------------------------------------------
# Random keys and clicks

LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
DIGITS = "0123456789"
CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
PUNCTUATION = " .,-+eE!?;:'\"()[]{}<>/\\|@#$%^&*_=~`"

# Keys, pressed by xdotool's names. Left out on purpose: what the window
# manager takes for itself (Alt+F4, Alt+Tab, Alt+Space, Alt+Escape, the
# Super key), which would close, hide or move the window rather than test it.
KEYS = [
    "Return", "KP_Enter", "shift+Return", "ctrl+Return", "alt+Return",
    "shift+KP_Enter", "ctrl+KP_Enter", "alt+KP_Enter", "ctrl+shift+Return",
    "Tab", "shift+Tab", "Escape", "BackSpace", "Delete", "Home", "End", "Left", "Right",
    "shift+Home", "shift+End", "space", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z",
    "ctrl+shift+z", "ctrl+y", "alt+o", "Up", "Down", "Page_Up", "Page_Down", "Insert",
    "F1", "F2", "Menu",
]


@dataclass
class Action:
    kind: str      # "type", "key", "click" or "double-click"
    value: object  # the text, the key, or the point as fractions of the window (fx, fy)

    def __str__(self):
        return f"{self.kind} {self.value!r}"


def random_actions(seed, count):
    """count actions drawn with random.Random(seed): the same seed gives
    the same list on every machine."""
    rng = random.Random(seed)
    actions = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.35:
            alphabet = rng.choice([LETTERS, DIGITS, DIGITS, CYRILLIC, PUNCTUATION])
            actions.append(Action("type", "".join(rng.choice(alphabet)
                                                  for _ in range(rng.randint(1, 4)))))
        elif roll < 0.75:
            actions.append(Action("key", rng.choice(KEYS)))
        else:
            kind = "double-click" if rng.random() < 0.15 else "click"
            actions.append(Action(kind, (rng.random(), rng.random())))
    return actions


# Where in the client area (as fractions of its size) the boxes and the
# Start button are, so that a part of the clicks lands on them.
TARGETS = {"box 1": (254 / 498, 84 / 520), "box 2": (258 / 498, 218 / 520),
           "box 3": (258 / 498, 326 / 520), "Start": (256 / 498, 375 / 520)}


def aimed_actions(seed, count, share=0.4):
    """random_actions with a share of the clicks moved onto a box or the
    Start button."""
    rng = random.Random(seed ^ 0x5EED)
    actions = random_actions(seed, count)
    names = sorted(TARGETS)
    for action in actions:
        if action.kind in ("click", "double-click") and rng.random() < share:
            action.value = TARGETS[rng.choice(names)]
    return actions


def perform(session, action, geometry):
    """Sends one action to the display; clicks land inside the client area
    geometry (x, y, w, h)."""
    if action.kind == "type":
        session.type_text(action.value, delay_ms=1)
    elif action.kind == "key":
        session.press(action.value)
    else:
        x, y, w, h = geometry
        fx, fy = action.value
        px, py = x + min(int(fx * w), w - 1), y + min(int(fy * h), h - 1)
        clicks = ["click", "--repeat", "2", "--delay", "30", "1"] if action.kind == \
            "double-click" else ["click", "1"]
        session.xdotool("mousemove", str(px), str(py), *clicks)


def elapsed(started):
    return time.monotonic() - started
