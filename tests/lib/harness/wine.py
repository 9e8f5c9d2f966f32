"""Windows programs in a real X window under Wine.

A WineSession is one Xvfb with no window manager and one Wine session
(prefix and persistent wineserver, scripts/wine-session.sh) on it. A test
starts a program with a time limit, waits for its window, drives it with
the real keyboard and mouse through xdotool, reads it back through the probe
(tests/windows/probe.exe: classes, texts, geometry, styles, focus) and takes
screenshots.

    with WineSession(wine_root, probe_exe, workdir) as session:
        program = session.start(exe)
        window = session.wait_window(TITLE)
        session.key("Tab")
        print(session.focused(window)["id"])
        session.close(window)
        assert program.wait() == 0

A whole test run can share one session, as ctest's fixture does
(tests/windows/wine_session.py start|stop ROOT: start_shared, stop_shared).
A WineSession then uses that session's X server and wineserver and leaves
them running; without one it starts its own and ends them on close. One X
server for all Wine programs of a session matters: Wine's desktop process
stays on the display of the first program that needed it.
"""

import json
import os
import pathlib
import signal
import struct
import subprocess
import tempfile

from . import x11
from .processes import end_pid, end_process, runs_program
from .runner import after_parsing, existing_path, folder
from .waiting import HarnessError, wait_for
from .xvfb import SCREEN, start_xvfb

SCRIPTS = pathlib.Path(__file__).resolve().parents[3] / "scripts"

# A message box's window class, and the ids of its OK and Cancel buttons and
# of its text's static control.
BOX_CLASS = "#32770"
IDOK, IDCANCEL, BOX_TEXT_ID = 1, 2, 0xFFFF


# The letters beyond US ASCII that the tests type, each with its capital.
# xdotool types a letter the keymap lacks by remapping a spare key for it and
# back, and Wine, reading the new keymap as the key comes, may still have the
# old one and lose the letter. These are in the keymap of every session's X
# server before Wine starts on it, and type() types no other. (Wine gives
# each extra key one of its few spare virtual-key codes: keep the list short.)
TYPED_LETTERS = "абв"


class WineError(HarnessError):
    """Wine, the session script or the probe failed."""


def add_arguments(parser, artifacts):
    """The arguments of a script that opens a WineSession: --probe,
    --wine-root and --artifacts, by default the folder artifacts/ARTIFACTS
    beside the Wine root (which lies in the build tree), never one under the
    folder the script was started in."""
    parser.add_argument("--probe", required=True, type=existing_path, help="probe.exe")
    parser.add_argument("--wine-root", required=True, type=lambda p: pathlib.Path(p).resolve(),
                        help="the Wine root (scripts/wine-env.sh)")
    parser.add_argument("--artifacts", type=folder,
                        help="a folder for screenshots, logs and copies (by default "
                             "WINE_ROOT/../artifacts/%s)" % artifacts)
    after_parsing(parser, lambda args: args.artifacts or folder(
        args.wine_root.parent / "artifacts" / artifacts), "artifacts")


def _utf8_environment(base):
    """Wine and xdotool turn text to and from UTF-16 through the C library's
    character set: a UTF-8 one unless LC_ALL pins another."""
    env = dict(base)
    if "LC_ALL" not in env:
        env["LC_CTYPE"] = "C.UTF-8"
    return env


def _wine_session_script(command, wine_root, env):
    out = subprocess.run([SCRIPTS / "wine-session.sh", command, wine_root], env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise WineError(f"wine-session.sh {command} failed: {out.stdout}{out.stderr}")
    return out.stdout


def _shared_xvfb(root):
    """(display, pid) of the shared session's Xvfb as ROOT records them, or
    (None, None)."""
    try:
        return (root / "display").read_text().strip(), int((root / "xvfb.pid").read_text())
    except (OSError, ValueError):
        return None, None


def shared_display(wine_root):
    """The display of the shared session of ROOT (start_shared), or None."""
    display, pid = _shared_xvfb(pathlib.Path(wine_root))
    return display if pid is not None and runs_program(pid, "Xvfb") else None


def start_shared(wine_root):
    """Starts the shared session of ROOT: Xvfb, then the Wine session on it.
    Its display is in ROOT/display, which wine-run.sh reads."""
    root = pathlib.Path(wine_root).resolve()
    root.mkdir(parents=True, exist_ok=True)
    # Whatever runs for the prefix goes first: a session left over, or the
    # idle wineserver of a run outside a session (ctest's test discovery), which
    # would end by itself soon and take the session's services with it.
    stop_shared(root)
    xvfb, display = start_xvfb(root / "xvfb.log", detached=True)
    (root / "xvfb.pid").write_text(f"{xvfb.pid}\n")
    (root / "display").write_text(display + "\n")
    try:
        x11.add_letters(display, TYPED_LETTERS)
        _wine_session_script("start", root, dict(_utf8_environment(os.environ), DISPLAY=display))
    except Exception:
        stop_shared(root)
        raise
    print(f"Wine session of {root} on display {display}")


def stop_shared(wine_root):
    """Ends the shared session of ROOT, its wineserver and its Xvfb."""
    root = pathlib.Path(wine_root).resolve()
    _wine_session_script("stop", root, dict(os.environ))
    _, pid = _shared_xvfb(root)
    if pid is not None and runs_program(pid, "Xvfb"):
        end_pid(pid)
    for name in ("display", "xvfb.pid"):
        (root / name).unlink(missing_ok=True)


class WineProgram:
    """A Windows program started under scripts/wine-run.sh."""

    def __init__(self, process, output):
        self.process = process
        self.output = output

    def wait(self, timeout=30):
        """The program's exit code (124: its time limit ran out)."""
        return self.process.wait(timeout)

    def running(self):
        return self.process.poll() is None

    def kill(self):
        """Ends the program, the script and the time limit around it: the
        time limit runs it in a process group of its own, so the whole tree
        is killed."""
        end_process(self.process, signals=(signal.SIGKILL,))

    def log(self):
        """What the program wrote to its standard output and error."""
        self.output.flush()
        return pathlib.Path(self.output.name).read_text("utf-8", "replace")


class WineSession:
    """`probe`: probe.exe, which reads windows back (None when nothing is
    read back). `locale`: the LC_ALL of every Wine process the session
    starts, the programs and the probe alike (xdotool keeps a UTF-8 one).
    Each Wine process writes its user's locale into the prefix's registry as
    it starts, and a program reads its number format from there: while one
    starts, no Wine process of another locale may. `screen`: the size of the
    session's own X server (WIDTHxHEIGHTxDEPTH), where there is no shared one."""

    def __init__(self, wine_root, probe=None, workdir=None, locale=None, screen=SCREEN):
        self.wine_root = pathlib.Path(wine_root).resolve()
        self.locale = locale
        self.probe = None if probe is None else pathlib.Path(probe).resolve()
        self.workdir = pathlib.Path(workdir or tempfile.mkdtemp(prefix="wine-session-"))
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.programs = []
        self.owns_server = False
        self.xvfb = None  # its own X server, when there is no shared session
        self.screen = screen
        self.display = None
        self.env = None
        self.wine_env = None

    # --- session -------------------------------------------------------------
    def __enter__(self):
        self.open()
        return self

    def __exit__(self, *exc):
        self.close_session()

    def open(self):
        self.env = _utf8_environment(os.environ)
        self.env["PROJECT1_WINE_ROOT"] = str(self.wine_root)
        self.display = shared_display(self.wine_root)
        if self.display is None:
            self.xvfb, self.display = start_xvfb(self.workdir / "xvfb.log", self.screen)
        self.env["DISPLAY"] = self.display
        try:
            # Before any program of the session starts (a shared session's
            # keymap has them already, and then nothing changes).
            x11.add_letters(self.display, TYPED_LETTERS)
            out = _wine_session_script("start", self.wine_root, self.env)
        except Exception:
            end_process(self.xvfb)
            raise
        self.owns_server = "wineserver started" in out
        self.wine_env = dict(self.env)
        if self.locale is not None:
            self.wine_env["LC_ALL"] = self.locale

    def close_session(self):
        for program in self.programs:
            program.kill()
        if self.owns_server:
            _wine_session_script("stop", self.wine_root, self.env)
        end_process(self.xvfb)
        self.xvfb = None

    # --- programs ------------------------------------------------------------
    def start(self, exe, *args, timeout=60, env=None):
        """Starts a Windows program; it is ended after `timeout` seconds."""
        run_env = dict(self.wine_env, PROJECT1_WINE_TIMEOUT=str(timeout))
        run_env.update(env or {})
        output = tempfile.NamedTemporaryFile(
            dir=self.workdir, prefix=pathlib.Path(exe).stem + ".", suffix=".log", delete=False)
        process = subprocess.Popen([SCRIPTS / "wine-run.sh", exe, *map(str, args)],
                                   env=run_env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT)
        program = WineProgram(process, output)
        self.programs.append(program)
        return program

    def inspect(self, *args):
        """Runs the probe with a command and returns its JSON report."""
        if self.probe is None:
            raise WineError("this session was opened without the probe")
        report = tempfile.NamedTemporaryFile(dir=self.workdir, suffix=".json", delete=False)
        report.close()
        try:
            out = subprocess.run([SCRIPTS / "wine-run.sh", self.probe, report.name,
                                  *map(str, args)],
                                 env=dict(self.wine_env, PROJECT1_WINE_TIMEOUT="30"),
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            if out.returncode != 0:
                raise WineError("probe %s: exit code %d: %s" % (
                    " ".join(map(str, args)), out.returncode, out.stderr.decode(errors="replace")))
            with open(report.name, encoding="utf-8") as f:
                return json.load(f)
        finally:
            os.unlink(report.name)

    def windows(self):
        """The visible top-level windows of other processes, with their controls."""
        return self.inspect("list")["windows"]

    def wait_window(self, title, timeout=30, window_class=None, besides=()):
        """The visible top-level window with this caption (and class), other
        than the windows (handles) `besides`."""
        def found():
            return next((window for window in self.windows()
                         if window["text"] == title and
                         window_class in (None, window["class"]) and
                         window["hwnd"] not in besides), None)
        return wait_for(found, timeout, f"a window {title!r}")

    def wait_box(self, caption, timeout=30):
        """The message box with this caption, once it is up, and its
        controls by id: (window, {id: control})."""
        box = self.wait_window(caption, timeout=timeout, window_class=BOX_CLASS)
        return box, {control["id"]: control for control in box["children"]}

    def window(self, hwnd):
        """The current report of one top-level window, or None once it is gone."""
        for window in self.inspect("list", "--all")["windows"]:
            if window["hwnd"] == hwnd:
                return window
        return None

    def focused(self, window):
        """The control with the keyboard focus in the thread of `window`."""
        return self.inspect("focused", window["hwnd"])["focused"]

    def caret(self, window):
        """The handle of the window that has the caret in the thread of
        `window`, or None when the thread shows none."""
        return self.inspect("focused", window["hwnd"])["caret"]

    def close(self, window):
        """Posts WM_CLOSE to a window."""
        return self.inspect("close", window["hwnd"])["posted"]

    def click_button(self, control):
        """Posts BM_CLICK to a button; returns at once even if a modal box follows."""
        return self.inspect("click", control["hwnd"])["posted"]

    def set_text(self, control, text):
        """Sets a control's text (WM_SETTEXT), whatever characters it holds:
        all but printable ASCII travel as \\uXXXX, one a UTF-16 unit."""
        data = text.encode("utf-16-le")
        units = struct.unpack("<%dH" % (len(data) // 2), data)
        escaped = "".join(chr(u) if 0x20 <= u <= 0x7E and u != 0x5C else "\\u%04x" % u
                          for u in units)
        return self.inspect("settext", control["hwnd"], escaped)["set"]

    # --- keyboard and mouse ------------------------------------------------------
    def xdotool(self, *args):
        return x11.xdotool(self.env, 30, *args)

    def key(self, *keys):
        """Presses keys by X name: "Tab", "shift+Tab", "Return", "alt+F4"."""
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        """Types text with the real keyboard: printable ASCII and
        TYPED_LETTERS, which every session's keymap holds."""
        others = sorted({c for c in text if not " " <= c <= "~" and c.lower() not in TYPED_LETTERS})
        if others:
            raise WineError(f"{''.join(others)!r} is on no key of the session's keyboard "
                            "(harness.wine.TYPED_LETTERS)")
        self.xdotool("type", "--delay", "20", "--", text)

    def click(self, x, y, button=1):
        """A real mouse click at a point of the screen. One xdotool run: the X
        server takes the move and the click in order. (--sync would wait for
        a motion that never comes when the pointer is there already.)"""
        self.xdotool("mousemove", x, y, "click", button)

    def click_control(self, control):
        """A real mouse click in the middle of a window or control."""
        x, y, width, height = control["rect"]
        self.click(x + width // 2, y + height // 2)

    def x_window(self, title):
        """The X id of the mapped window that shows the caption `title`, or None."""
        return x11.window_by_title(self.display, title)

    # --- the screen --------------------------------------------------------------
    def screenshot(self, box=None):
        """The screen, or the box (x, y, width, height) of it, as a Pillow image."""
        return x11.screenshot(self.display, box)
