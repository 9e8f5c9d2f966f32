"""Windows programs in a real X window under Wine, for end-to-end tests.

A session is one Xvfb with no window manager and one Wine session (prefix and
persistent wineserver, scripts/wine-session.sh) on it. A test starts a
program with a time limit, waits for its window, drives it with the real
keyboard and mouse through xdotool, reads it back through the probe
(probe.exe: classes, texts, geometry, styles, focus) and takes
screenshots. Debian's python3 with the standard library and python3-xlib.

    with WineSession(wine_root, probe_exe) as session:
        program = session.start(twin_exe)
        window = session.wait_window("Зорбинка")
        session.key("Tab")
        print(session.focused(window)["id"])
        session.close(window)
        assert program.wait() == 0

A whole test run can share one session, as ctest's fixture does:

    wine_session.py start ROOT    Xvfb and wineserver, left running
    wine_session.py stop ROOT     ends both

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
import sys
import tempfile
import time
import zlib

from Xlib import X, display as xdisplay

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
SCREEN = (1280, 1024)


class WineError(RuntimeError):
    pass


def _utf8_environment(base):
    """Wine and xdotool turn text to and from UTF-16 through the C library's
    character set: a UTF-8 one unless LC_ALL pins another."""
    env = dict(base)
    if "LC_ALL" not in env:
        env["LC_CTYPE"] = "C.UTF-8"
    return env


class Xvfb:
    """A private X server with no window manager. `detached`: in a session of
    its own, outliving this process (for a shared session)."""

    def __init__(self, workdir, detached=False):
        self.workdir = pathlib.Path(workdir)
        self.detached = detached
        self.process = None
        self.display = None

    def start(self):
        read_end, write_end = os.pipe()
        log = open(self.workdir / "xvfb.log", "wb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-screen", "0", "%dx%dx24" % SCREEN],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            start_new_session=self.detached)
        os.close(write_end)
        log.close()
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.stop()
            raise WineError("Xvfb did not start: %s" % (self.workdir / "xvfb.log"))
        self.display = ":" + number

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


def _alive(pid):
    """Whether `pid` is still the Xvfb of a session (and not a process that
    took the number over since)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().split(b"\0")[0].endswith(b"Xvfb")
    except OSError:
        return False


def shared_display(wine_root):
    """The display of the shared session of ROOT (wine_session.py start), or None."""
    root = pathlib.Path(wine_root)
    try:
        display = (root / "display").read_text().strip()
        pid = int((root / "xvfb.pid").read_text())
    except (OSError, ValueError):
        return None
    return display if _alive(pid) else None


def _wine_session_script(command, wine_root, env):
    out = subprocess.run([SCRIPTS / "wine-session.sh", command, wine_root], env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise WineError("wine-session.sh %s failed: %s%s" % (command, out.stdout, out.stderr))
    return out.stdout


def start_shared(wine_root):
    """Starts the shared session of ROOT: Xvfb, then the Wine session on it.
    Its display is in ROOT/display, which wine-run.sh reads."""
    root = pathlib.Path(wine_root).resolve()
    root.mkdir(parents=True, exist_ok=True)
    # Whatever runs for the prefix goes first: a session left over, or the
    # idle wineserver of a run outside a session (ctest's test discovery), which
    # would end by itself soon and take the session's services with it.
    stop_shared(root)
    xvfb = Xvfb(root, detached=True)
    xvfb.start()
    (root / "xvfb.pid").write_text("%d\n" % xvfb.process.pid)
    (root / "display").write_text(xvfb.display + "\n")
    try:
        _wine_session_script("start", root, dict(_utf8_environment(os.environ),
                                                 DISPLAY=xvfb.display))
    except Exception:
        stop_shared(root)
        raise
    print("Wine session of %s on display %s" % (root, xvfb.display))


def stop_shared(wine_root):
    root = pathlib.Path(wine_root).resolve()
    _wine_session_script("stop", root, dict(os.environ))
    try:
        pid = int((root / "xvfb.pid").read_text())
    except (OSError, ValueError):
        pid = None
    if pid is not None and _alive(pid):
        os.kill(pid, 15)
        for _ in range(100):
            if not _alive(pid):
                break
            time.sleep(0.05)
    for name in ("display", "xvfb.pid"):
        (root / name).unlink(missing_ok=True)


def _descendants(pid):
    """The processes below `pid`, children first."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                # The name in parentheses may hold spaces: the fields after it.
                parent = int(f.read().rsplit(b")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(0), []):
            found.append(child)
            queue.append(child)
    return found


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
        time limit runs it in a process group of its own."""
        if not self.running():
            return
        for pid in [self.process.pid] + _descendants(self.process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.process.wait()

    def log(self):
        """What the program wrote to its standard output and error."""
        self.output.flush()
        return pathlib.Path(self.output.name).read_text("utf-8", "replace")


class WineSession:
    """`locale`: the LC_ALL of every Wine process the session starts, the
    programs and the probe alike (xdotool keeps a UTF-8 one). Each Wine
    process writes its user's locale into the prefix's registry as it
    starts, and a program reads its number format from there: while one
    starts, no Wine process of another locale may."""

    def __init__(self, wine_root, probe, workdir=None, locale=None):
        self.wine_root = pathlib.Path(wine_root).resolve()
        self.locale = locale
        self.probe = pathlib.Path(probe).resolve()
        self.workdir = pathlib.Path(workdir or tempfile.mkdtemp(prefix="wine-session-"))
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.xvfb = Xvfb(self.workdir)
        self.programs = []
        self.owns_server = False
        self.x = None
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
        display = shared_display(self.wine_root)
        if display is None:
            self.xvfb.start()
            display = self.xvfb.display
        self.env["DISPLAY"] = display
        try:
            out = _wine_session_script("start", self.wine_root, self.env)
        except Exception:
            self.xvfb.stop()
            raise
        self.owns_server = "wineserver started" in out
        self.wine_env = dict(self.env)
        if self.locale is not None:
            self.wine_env["LC_ALL"] = self.locale
        self.x = xdisplay.Display(display)

    def close_session(self):
        for program in self.programs:
            program.kill()
        if self.owns_server:
            _wine_session_script("stop", self.wine_root, self.env)
        if self.x is not None:
            self.x.close()
            self.x = None
        self.xvfb.stop()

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
        deadline = time.monotonic() + timeout
        while True:
            for window in self.windows():
                if (window["text"] == title and window_class in (None, window["class"]) and
                        window["hwnd"] not in besides):
                    return window
            if time.monotonic() > deadline:
                raise WineError("no window %r after %d s" % (title, timeout))
            time.sleep(0.1)

    def window(self, hwnd):
        """The current report of one top-level window, or None once it is gone."""
        for window in self.inspect("list", "--all")["windows"]:
            if window["hwnd"] == hwnd:
                return window
        return None

    def focused(self, window):
        """The control with the keyboard focus in the thread of `window`."""
        return self.inspect("focused", window["hwnd"])["focused"]

    def close(self, window):
        """Posts WM_CLOSE to a window."""
        return self.inspect("close", window["hwnd"])["posted"]

    def click_button(self, control):
        """Posts BM_CLICK to a button; returns at once even if a modal box follows."""
        return self.inspect("click", control["hwnd"])["posted"]

    # --- keyboard and mouse ------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)

    def key(self, *keys):
        """Presses keys by X name: "Tab", "shift+Tab", "Return", "alt+F4"."""
        self.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", "--", text)

    def click(self, x, y, button=1):
        """A real mouse click at a point of the screen. One xdotool run: the X
        server takes the move and the click in order. (--sync would wait for
        a motion that never comes when the pointer is there already.)"""
        self.xdotool("mousemove", x, y, "click", button)

    def x_window(self, title):
        """The X window that shows the caption `title` (its _NET_WM_NAME), or None."""
        name_atom = self.x.intern_atom("_NET_WM_NAME")
        utf8 = self.x.intern_atom("UTF8_STRING")
        for child in self.x.screen().root.query_tree().children:
            try:
                attributes = child.get_attributes()
                prop = child.get_full_property(name_atom, utf8)
            except Exception:  # the window went away meanwhile
                continue
            if (attributes.map_state == X.IsViewable and prop is not None and
                    bytes(prop.value).decode("utf-8", "replace") == title):
                return child
        return None

    # --- the screen --------------------------------------------------------------
    def screenshot(self, rect=None):
        """The screen, or the rectangle [x, y, width, height] of it, as a Picture."""
        x, y, width, height = rect or (0, 0) + SCREEN
        image = self.x.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Picture(width, height, image.data)


class Picture:
    """Pixels read off the X server (32-bit BGRX rows)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    def pixel(self, x, y):
        """(r, g, b) at a point of the picture."""
        i = (y * self.width + x) * 4
        b, g, r = self.data[i:i + 3]
        return r, g, b

    def share(self, colour, rect=None):
        """The share of the pixels in rect [x, y, width, height] that have `colour`."""
        x0, y0, width, height = rect or (0, 0, self.width, self.height)
        hits = sum(self.pixel(x, y) == tuple(colour)
                   for y in range(y0, y0 + height) for x in range(x0, x0 + width))
        return hits / (width * height)

    def save_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            line = self.data[y * self.width * 4:(y + 1) * self.width * 4]
            for x in range(self.width):
                b, g, r = line[4 * x:4 * x + 3]
                rows += bytes((r, g, b))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
        pathlib.Path(path).write_bytes(png)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit("usage: wine_session.py start|stop ROOT")
    (start_shared if sys.argv[1] == "start" else stop_shared)(sys.argv[2])
