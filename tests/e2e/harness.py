#!/usr/bin/python3
"""Drives the real project1 executable in a real X display.

A Desktop is a private X server (Xvfb, on a free display number), the openbox
window manager when wanted, a private D-Bus session bus and the
accessibility (AT-SPI) bus. A Session is one run of the program on that
desktop: it starts the program in the locale asked for, waits for its window,
finds the widgets over AT-SPI, types and clicks with xdotool, and closes the
window the way a title bar's close button or Alt+F4 does.

    import harness
    with harness.Session("/path/to/project1", locale="ru_RU.UTF-8") as s:
        s.fill("-9", "39", "21")           # types into Edit1..Edit3
        s.press("Return")
        s.wait_result(harness.result_line("15", "6", "30"))
        s.close_window()                   # WM_DELETE_WINDOW
        assert s.wait_exit() == 0

Session, the API in short:
    Session(program, locale="C.UTF-8", env=None, wrapper=(), timeout=10,
            window_manager=True)          context manager; ends the program
    type_into(i, text) / fill(*texts) / set_box_text(i, text) / box_text(i)
    press(*keys) / type_text(text) / click_start() / click(accessible)
    result_text() / wait_result(text) / labels() / boxes() / start_button()
    error_box() -> ErrorBox or None / wait_error_box()
    answer_error_box(*keys) / click_error_box_button("OK" | "Cancel")
    close_window("delete" | "alt+F4", window=None)
    is_running() / wait_exit(timeout) -> exit code / stderr() / stdout()
    windows() / window_geometry() / focused_window() / screenshot(path)
    wait_for(condition, what, timeout=None)

The accessibility client library binds itself to one bus for the life of a
process, so a process has one Desktop: desktop() starts it on first use and
every Session shares it. Sessions on it run one after another; each says
whether it wants the window manager, which is started or stopped on the same
X server to suit. Everything started here is ended when the Session or the
Desktop closes, at interpreter exit, on SIGTERM, SIGINT or SIGHUP, and
(through the parent-death signal) even when this process is killed outright.

Nothing here sleeps for a fixed time: every wait polls for a condition and
gives up after a time-out with a message that says what it waited for.

Only Debian-packaged modules are used: python3-pyatspi, python3-xlib.
"""

import atexit
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import warnings
import zlib
from dataclasses import dataclass

TITLE = "Зорбинка"

DAY_LABEL = "   День рождения   "
MONTH_LABEL = "   Месяц    "
AGE_LABEL = "   Ваш возраст   "


def result_line(day, month, age):
    """The result line the program shows for three numbers given as text."""
    return DAY_LABEL + day + MONTH_LABEL + month + AGE_LABEL + age


def error_text(entry):
    """The error box's text for an entry that is not a number, with "\\n"
    line breaks (see normalise_line_breaks)."""
    return (f'"{entry}" is an invalid float.\n\n'
            "Press OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.")


def normalise_line_breaks(text):
    """CR LF, CR and LF all become LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n")


def quiet_library_warnings():
    """Hides the deprecation warnings that pyatspi's own calls raise. Call
    it where warnings are reset, e.g. in a unittest setUp; Session.start does."""
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    warnings.filterwarnings("ignore", category=ImportWarning)


class HarnessError(AssertionError):
    """A wait ran out, or the program did what the harness did not expect.

    An AssertionError, so that unittest counts it as a failure of the
    program under test."""


# ---------------------------------------------------------------------------
# Processes and waiting

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent(sig=signal.SIGKILL):
    """A preexec_fn: the child gets sig when this process dies."""
    def set_signal():
        _libc.prctl(_PR_SET_PDEATHSIG, int(sig), 0, 0, 0)
    return set_signal


def _descendants(pid):
    """Every process below pid, read from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may itself hold spaces.
        ppid = int(stat[stat.rindex(b")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _end_process(proc, grace=2.0):
    """Ends proc and everything it started: SIGTERM, then SIGKILL."""
    if proc is None or proc.poll() is not None:
        return  # reaped already: its number may belong to another process now
    tree = _descendants(proc.pid)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in [proc.pid] + tree:
            try:
                os.kill(pid, sig)
            except (ProcessLookupError, PermissionError):
                pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            continue
        if sig == signal.SIGTERM and not any(_alive(pid) for pid in tree):
            return


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie child of someone else counts as gone.
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


def _read_line_from_fd(fd, timeout, what):
    """Reads one line that a child writes to the pipe fd."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise HarnessError(f"{what} did not answer within {timeout} s")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise HarnessError(f"{what} ended before answering")
        data += chunk
    return data.decode().strip()


def wait_for(condition, timeout, what, abort=None):
    """Calls condition() until it returns something true, and returns that.

    condition may raise while what it looks at is not there yet; the last
    such error is shown when the wait runs out. what is a text, or a
    function giving one (called only then, so it can show the latest state).
    abort, if given, is called first each time: a text it returns ends the
    wait at once with that text."""
    deadline = time.monotonic() + timeout
    last_error = None
    interval = 0.01
    while True:
        if abort is not None:
            reason = abort()
            if reason:
                raise HarnessError(f"{reason} while waiting for {_describe(what)}")
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # noqa: BLE001 - reported on time-out
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise HarnessError(
                f"timed out after {timeout} s waiting for {_describe(what)}{detail}")
        time.sleep(interval)
        interval = min(interval * 1.5, 0.1)


def _describe(what):
    if not callable(what):
        return what
    try:
        return what()
    except Exception as error:  # noqa: BLE001
        return f"<{error!r}>"


# ---------------------------------------------------------------------------
# The desktop

_desktop = None
_atspi_bound_to = None
_FOLDER_PREFIX = "project1-e2e-"


def _remove_abandoned_folders():
    """Removes the folders of desktops whose process was killed outright."""
    base = tempfile.gettempdir()
    for name in os.listdir(base):
        if not name.startswith(_FOLDER_PREFIX):
            continue
        path = os.path.join(base, name)
        try:
            with open(os.path.join(path, "owner")) as f:
                owner = int(f.read())
        except (OSError, ValueError):
            continue
        if not _alive(owner):
            shutil.rmtree(path, ignore_errors=True)


class Desktop:
    """Xvfb on a free display, openbox when wanted, a D-Bus session bus and
    the AT-SPI bus. Use desktop() rather than making one yourself."""

    def __init__(self, window_manager=True, screen="1280x1024x24", timeout=20.0):
        self.window_manager = window_manager
        self.screen = screen
        self.timeout = timeout
        self.tmp = None
        self.display = None
        self.session_bus = None
        self.a11y_bus = None
        self._procs = []  # in start order; ended in reverse
        self._wm_proc = None
        self._logs = {}

    # -- life

    def start(self):
        _remove_abandoned_folders()
        self.tmp = tempfile.mkdtemp(prefix=_FOLDER_PREFIX)
        with open(os.path.join(self.tmp, "owner"), "w") as f:
            f.write(str(os.getpid()))
        try:
            self._start_x()
            self._start_session_bus()
            self._start_accessibility_bus()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        for proc in reversed(self._procs):
            _end_process(proc)
        self._procs = []
        self._wm_proc = None
        for log in self._logs.values():
            log.close()
        self._logs = {}
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def env(self):
        """The variables a client of this desktop needs. Clients find the
        accessibility bus through the session bus; AT_SPI_BUS_ADDRESS is left
        out on purpose: given that variable, Qt 6.4 exports no widgets."""
        return {
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": self.session_bus,
            "XDG_RUNTIME_DIR": self._runtime_dir(),
        }

    def child_env(self):
        """This process's environment, made to fit a client of the desktop:
        the desktop's variables, a private HOME, no other display."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_SESSION_TYPE",
                     "AT_SPI_BUS_ADDRESS", "XAUTHORITY"):
            env.pop(name, None)
        env["HOME"] = os.path.join(self.tmp, "home")
        env["XDG_CONFIG_HOME"] = os.path.join(env["HOME"], ".config")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        for key, value in self.env().items():
            if value:
                env[key] = value
            else:
                env.pop(key, None)
        return env

    def log(self, name):
        """What one of the desktop's processes wrote: 'xvfb', 'dbus',
        'at-spi' or 'openbox'."""
        if name in self._logs:
            self._logs[name].flush()
        with open(os.path.join(self.tmp, name + ".log"), errors="replace") as f:
            return f.read()

    def set_window_manager(self, on):
        """Starts or stops the window manager."""
        if on == self.window_manager:
            return
        if on:
            self._start_window_manager()
        else:
            _end_process(self._wm_proc)
            self._procs.remove(self._wm_proc)
            self._wm_proc = None
            wait_for(lambda: not self._window_manager_running(), self.timeout,
                     "the window manager to end")
        self.window_manager = on

    # -- parts

    def _runtime_dir(self):
        path = os.path.join(self.tmp, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _spawn(self, name, argv, pass_fds=(), death_signal=signal.SIGKILL):
        if name in self._logs:
            self._logs.pop(name).close()
        log = open(os.path.join(self.tmp, name + ".log"), "ab")
        self._logs[name] = log
        proc = subprocess.Popen(
            argv, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            pass_fds=pass_fds, env=self.child_env(),
            preexec_fn=_die_with_parent(death_signal), cwd=self.tmp)
        self._procs.append(proc)
        return proc

    def _spawn_and_read_line(self, name, argv, option):
        """Starts a server that writes one line to the fd given with option
        (e.g. Xvfb's -displayfd), and returns that line."""
        read_fd, write_fd = os.pipe()
        try:
            self._spawn(name, argv + option(write_fd), pass_fds=(write_fd,))
            os.close(write_fd)
            write_fd = None
            return _read_line_from_fd(read_fd, self.timeout, argv[0])
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)

    def _start_x(self):
        number = self._spawn_and_read_line(
            "xvfb", ["Xvfb", "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
            lambda fd: ["-displayfd", str(fd)])
        self.display = ":" + number

    def _start_session_bus(self):
        self.session_bus = self._spawn_and_read_line(
            "dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--address=unix:dir={self.tmp}"],
            lambda fd: [f"--print-address={fd}"])

    def _start_accessibility_bus(self):
        launcher = shutil.which("at-spi-bus-launcher") or "/usr/libexec/at-spi-bus-launcher"
        # SIGTERM rather than SIGKILL when this process dies: the launcher
        # then ends the accessibility bus that it started.
        self._spawn("at-spi", [launcher, "--launch-immediately"], death_signal=signal.SIGTERM)

        def address():
            out = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.child_env(), capture_output=True, text=True, timeout=self.timeout)
            return out.returncode == 0 and out.stdout.strip()
        self.a11y_bus = wait_for(address, self.timeout, "the accessibility bus")

    def _start_window_manager(self):
        self._wm_proc = self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for(self._window_manager_running, self.timeout, "the window manager",
                 abort=lambda: self._wm_proc.poll() is not None and
                 f"openbox ended:\n{self.log('openbox')}")

    def _window_manager_running(self):
        from Xlib import display as xdisplay, error as xerror
        dpy = xdisplay.Display(self.display)
        try:
            check = dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")
            prop = dpy.screen().root.get_full_property(check, 0)
            if prop is None or len(prop.value) == 0:
                return False
            try:
                dpy.create_resource_object("window", prop.value[0]).get_geometry()
            except xerror.XError:
                return False  # left behind by a window manager that has ended
            return True
        finally:
            dpy.close()


def desktop(window_manager=None):
    """The desktop of this process, started on first use, with or without
    the window manager as asked (None: as it is; with one at first)."""
    global _desktop
    if _desktop is None:
        _desktop = Desktop(window_manager=window_manager is not False).start()
    elif window_manager is not None:
        _desktop.set_window_manager(window_manager)
    return _desktop


def close_desktop():
    global _desktop
    if _desktop is not None:
        _desktop.close()
        _desktop = None


def _on_signal(signum, _frame):
    close_desktop()
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)


atexit.register(close_desktop)
for _sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(_sig, _on_signal)


def _atspi(desk):
    """The pyatspi module, talking to desk's accessibility bus."""
    global _atspi_bound_to
    if _atspi_bound_to is None:
        os.environ.update(desk.env())
        _atspi_bound_to = desk
    elif _atspi_bound_to is not desk:
        raise HarnessError("the accessibility client is bound to another desktop "
                           "of this process")
    import pyatspi  # on first import, binds to the bus that the environment names
    return pyatspi


def _walk(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from _walk(child)


# ---------------------------------------------------------------------------
# One run of the program


@dataclass
class ErrorBox:
    caption: str        # the box's accessible name, that is its title
    window: int         # its X window
    window_title: str   # that X window's title
    text: str           # its message as read out over AT-SPI
    buttons: list       # its buttons' texts as read out ("&" marks removed), in order


class Session:
    """One run of the program on the process's desktop.

    program  -- path of the executable
    locale   -- put into LC_ALL and LANG
    env      -- more variables for the program (e.g. LOCPATH); a None value
                removes a variable
    wrapper  -- a command to run the program under, e.g. ["valgrind", "-q"]
    timeout  -- seconds that each wait may take; start-up may take three times
                as long. Raise it for slow wrappers.
    window_manager -- run the program with openbox (True) or on a bare X
                server (False)
    artifacts -- folder for a screenshot and the program's output when a
                Session block fails (default: $E2E_ARTIFACTS, if set)
    """

    def __init__(self, program, locale="C.UTF-8", env=None, wrapper=(), timeout=10.0,
                 window_manager=True, artifacts=None):
        self.program = os.path.abspath(program)
        self.locale = locale
        self.extra_env = dict(env or {})
        self.wrapper = list(wrapper)
        self.timeout = timeout
        self.window_manager = window_manager
        self.artifacts = artifacts or os.environ.get("E2E_ARTIFACTS")
        self.desktop = None
        self.proc = None
        self.window = None  # X id of the main window
        self._app = None
        self._frame = None
        self._dir = None
        self._stdout = self._stderr = None

    # -- life

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None and self.artifacts and self.desktop is not None:
            self._save_artifacts()
        self.close()

    def start(self):
        quiet_library_warnings()
        self.desktop = desktop(self.window_manager)
        pyatspi = _atspi(self.desktop)
        from gi.repository import Atspi
        # How long one call to the program over AT-SPI may take.
        Atspi.set_timeout(int(max(5.0, self.timeout / 2) * 1000), int(self.timeout * 3000))
        self._dir = tempfile.mkdtemp(prefix="run-", dir=self.desktop.tmp)
        env = self.desktop.child_env()
        env.update({
            "LC_ALL": self.locale,
            "LANG": self.locale,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        env.pop("LANGUAGE", None)
        for key, value in self.extra_env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        # The program runs in a folder of its own: a relative locale folder
        # is taken from here.
        for key in ("LOCPATH",):
            if env.get(key) and not os.path.isabs(env[key]):
                env[key] = os.path.abspath(env[key])
        self._stdout = open(os.path.join(self._dir, "stdout"), "wb")
        self._stderr = open(os.path.join(self._dir, "stderr"), "wb")
        self.proc = subprocess.Popen(
            self.wrapper + [self.program], env=env, stdin=subprocess.DEVNULL,
            stdout=self._stdout, stderr=self._stderr, cwd=self._dir,
            preexec_fn=_die_with_parent())
        try:
            self.window = self.wait_for(self._find_main_window, "the main window",
                                        self.timeout * 3)
            self._frame = self.wait_for(lambda: self._find_frame(pyatspi),
                                        "the main window over AT-SPI", self.timeout * 3)
        except BaseException:
            self.close()
            raise

    def close(self):
        """Ends the program if it still runs."""
        _end_process(self.proc)
        for f in (self._stdout, self._stderr):
            if f:
                f.close()

    def is_running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=None):
        """Waits for the program to end and returns its exit code."""
        timeout = self.timeout if timeout is None else timeout
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the program still runs after {timeout} s") from None

    def stderr(self):
        return self._output("stderr", self._stderr)

    def stdout(self):
        return self._output("stdout", self._stdout)

    def _output(self, name, f):
        if f and not f.closed:
            f.flush()
        with open(os.path.join(self._dir, name), errors="replace") as out:
            return out.read()

    def _save_artifacts(self):
        try:
            os.makedirs(self.artifacts, exist_ok=True)
            stem = os.path.join(self.artifacts,
                                f"failure-{time.strftime('%H%M%S')}-{os.getpid()}")
            with open(stem + ".stderr.txt", "w") as f:
                f.write(self.stderr())
            self.screenshot(stem + ".png")
        except Exception:  # noqa: BLE001 - a missing picture must not hide the failure
            pass

    def wait_for(self, condition, what, timeout=None):
        """wait_for for this session: also fails at once, showing the
        program's stderr, when the program ends."""
        def ended():
            if self.proc.poll() is None:
                return None
            return (f"the program ended (exit code {self.proc.returncode}); "
                    f"its stderr:\n{self.stderr()}\n")
        return wait_for(condition, self.timeout if timeout is None else timeout, what,
                        abort=ended)

    # -- X

    def _xdotool(self, *args):
        out = subprocess.run(["xdotool", *args], env=self.desktop.child_env(),
                             capture_output=True, text=True, timeout=self.timeout)
        if out.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(args)} failed: {out.stderr.strip()}")
        return out.stdout

    def program_pids(self):
        """The program's process and, under a wrapper that forks, its
        children."""
        if self.proc is None or self.proc.poll() is not None:
            return set()
        return {self.proc.pid, *_descendants(self.proc.pid)}

    def windows(self):
        """{X id: title} of the program's mapped top-level windows."""
        pids = self.program_pids()
        return {wid: title for wid, (pid, title) in
                list_client_windows(self.desktop.display).items() if pid in pids}

    def _find_main_window(self):
        found = [wid for wid, title in self.windows().items() if title == TITLE]
        return found[0] if found else None

    def window_geometry(self, wid=None):
        """(x, y, width, height) of a window's client area on the screen."""
        from Xlib import display as xdisplay
        dpy = xdisplay.Display(self.desktop.display)
        try:
            window = dpy.create_resource_object("window", wid or self.window)
            geometry = window.get_geometry()
            origin = window.translate_coords(dpy.screen().root, 0, 0)
            return -origin.x, -origin.y, geometry.width, geometry.height
        finally:
            dpy.close()

    def focused_window(self):
        return int(self._xdotool("getwindowfocus", "-f").strip())

    def activate(self, wid=None):
        """Gives the keyboard focus to a window, the main one by default."""
        wid = wid or self.window
        if self.desktop.window_manager:
            self._xdotool("windowactivate", str(wid))
        else:
            self._xdotool("windowfocus", str(wid))
        self.wait_for(lambda: self.focused_window() == wid, f"the focus on window {wid}")

    def press(self, *keys):
        """Presses keys, by xdotool's names ('Return', 'shift+Return',
        'Escape', 'Tab', 'alt+F4', ...), in the window that has the focus."""
        self._xdotool("key", "--", *keys)

    def type_text(self, text, delay_ms=5):
        """Types text in the window that has the focus, as it comes; see
        type_into for a checked way."""
        self._xdotool("type", "--delay", str(delay_ms), "--", text)

    def click_at(self, x, y, button=1):
        # One xdotool run keeps the move before the click. (mousemove --sync
        # would wait for ever when the pointer is there already.)
        self._xdotool("mousemove", str(x), str(y), "click", str(button))

    def click(self, accessible):
        """Clicks the middle of a widget."""
        x, y, w, h = self.extents(accessible)
        self.click_at(x + w // 2, y + h // 2)

    def close_window(self, how="delete", window=None):
        """Closes the main window, or another of the program's windows:
        'delete' sends WM_DELETE_WINDOW, as a title bar's close button does;
        'alt+F4' presses Alt+F4 for the window manager."""
        window = window or self.window
        if how == "delete":
            send_delete_window(self.desktop.display, window)
        elif how == "alt+F4":
            if not self.desktop.window_manager:
                raise HarnessError("Alt+F4 needs the window manager")
            self.activate(window)
            self.press("alt+F4")
        else:
            raise ValueError(how)

    def screenshot(self, path):
        """Saves the whole screen as a PNG file."""
        save_screenshot(self.desktop.display, path)

    # -- the main window over AT-SPI

    def _find_frame(self, pyatspi):
        screen = pyatspi.Registry.getDesktop(0)
        # This process runs no main loop, so cached lists never learn of new
        # applications or windows: every read goes to the bus.
        screen.set_cache_mask(0)
        screen.clear_cache()
        pids = self.program_pids()
        for app in screen:
            try:
                if app is None or app.get_process_id() not in pids:
                    continue
                app.set_cache_mask(0)
                app.clear_cache()
                for window in app:
                    if window is not None and window.name == TITLE and window.childCount >= 8:
                        self._app = app
                        return window
            except Exception:  # noqa: BLE001 - an application that went away
                continue
        return None

    @staticmethod
    def _role(name):
        import pyatspi
        return getattr(pyatspi, name)

    def _children(self, role):
        return [c for c in self._frame if c is not None and c.getRole() == self._role(role)]

    def labels(self):
        """The four labels of the main window, Label1 to Label4."""
        return self._children("ROLE_LABEL")

    def boxes(self):
        """The three input boxes, Edit1 to Edit3."""
        return self._children("ROLE_TEXT")

    def start_button(self):
        return self._children("ROLE_PUSH_BUTTON")[0]

    def extents(self, accessible):
        """(x, y, width, height) of a widget on the screen."""
        import pyatspi
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def is_focused(self, accessible):
        return accessible.getState().contains(self._role("STATE_FOCUSED"))

    def box_text(self, index):
        return self.boxes()[index].queryText().getText(0, -1)

    def result_text(self):
        """The text of the result line, Label4."""
        return self.labels()[3].name

    def wait_result(self, expected, timeout=None):
        """Waits until the result line reads expected."""
        self.wait_for(lambda: self.result_text() == expected,
                      lambda: f"the result line {expected!r} (it reads {self.result_text()!r})",
                      timeout)

    def focus_box(self, index):
        """Clicks into a box and waits until it has the keyboard focus."""
        box = self.boxes()[index]
        self.activate()
        self.click(box)
        self.wait_for(lambda: self.is_focused(box), f"the focus in box {index + 1}")

    def type_into(self, index, text, replace=True):
        """Clicks into box index (0, 1 or 2), types text and waits until the
        box shows it. replace=True types over what the box holds; False
        adds text at its end. Control characters are not typed: send keys
        with press(), or put such text in with set_box_text()."""
        if any(c < " " or c == "\x7f" for c in text):
            raise ValueError("type_into types no control characters")
        self.focus_box(index)
        if replace:
            had_text = bool(self.box_text(index))
            self.press("ctrl+a")
            if not text and had_text:
                self.press("BackSpace")
            shown = ""
        else:
            self.press("End")
            shown = self.box_text(index)
        # Printable ASCII is on the keyboard map and is typed in one go. Any
        # other character xdotool types by remapping a spare key for a
        # moment; Qt reads the new map asynchronously and may take that key
        # as nothing, or as the character typed before. Those characters go
        # one by one, each checked and typed again if need be.
        run = ""
        for char in list(text) + [None]:
            if char is not None and " " <= char <= "~":
                run += char
                continue
            if run:
                self.type_text(run)
                shown += run
                self._wait_box(index, shown)
                run = ""
            if char is not None:
                shown = self._type_checked(index, shown, char)
        self._wait_box(index, shown)

    def _wait_box(self, index, expected):
        self.wait_for(lambda: self.box_text(index) == expected,
                      lambda: f"box {index + 1} to read {expected!r} "
                              f"(it reads {self.box_text(index)!r})")

    def _type_checked(self, index, shown, char, tries=10):
        """Types one character that is not on the keyboard map into the
        focused box, which reads shown; returns what the box reads then."""
        marker = "#"  # on the map: once it shows, the key before it was handled

        def marked():
            now = self.box_text(index)
            if now.startswith(shown) and now.endswith(marker) and \
                    len(now) - len(shown) in (1, 2):
                return now
            return None
        for _ in range(tries):
            self.type_text(char + marker)
            got = self.wait_for(marked, f"box {index + 1} to take {char!r}")
            self.press("BackSpace")
            self._wait_box(index, got[:-1])
            typed = got[len(shown):-1]
            if typed == char:
                return shown + char
            if typed:  # read with a stale map as another character
                self.press("BackSpace")
                self._wait_box(index, shown)
        raise HarnessError(f"{char!r} could not be typed into box {index + 1}")

    def set_box_text(self, index, text):
        """Puts text in a box over AT-SPI, without typing (for long texts)."""
        self.boxes()[index].queryEditableText().setTextContents(text)
        self.wait_for(lambda: self.box_text(index) == text, f"box {index + 1} to take the text")

    def fill(self, *entries):
        """Types the entries into the boxes, first to last."""
        for index, text in enumerate(entries):
            self.type_into(index, text)

    def click_start(self):
        """Clicks the Start button with the mouse."""
        self.activate()
        self.click(self.start_button())

    # -- the error box

    def _dialogs(self):
        roles = (self._role("ROLE_ALERT"), self._role("ROLE_DIALOG"))
        return [w for w in self._app if w is not None and w.getRole() in roles]

    def error_box(self):
        """The error box as it is now, or None when none is up."""
        dialogs = self._dialogs()
        if not dialogs:
            return None
        box = dialogs[0]
        showing = self._role("STATE_SHOWING")
        texts = [c.name for c in _walk(box)
                 if c.getRole() == self._role("ROLE_LABEL") and c.name and
                 c.getState().contains(showing)]
        buttons = [c.name for c in _walk(box) if c.getRole() == self._role("ROLE_PUSH_BUTTON")]
        others = {w: t for w, t in self.windows().items() if w != self.window}
        # The box's window is the one with its title; failing that (a wrong
        # title) the program's other window.
        window = next((w for w, t in others.items() if t == box.name), next(iter(others), None))
        return ErrorBox(caption=box.name, window=window, window_title=others.get(window),
                        text="\n".join(texts), buttons=buttons)

    def wait_error_box(self, timeout=None):
        """Waits until the error box is up, with its X window, and has the
        keyboard focus; returns it."""
        def shown():
            box = self.error_box()
            return box if box is not None and box.window is not None else None
        box = self.wait_for(shown, "the error box", timeout)
        self.wait_for(lambda: self.focused_window() == box.window,
                      "the error box to take the focus", timeout)
        return box

    def answer_error_box(self, *keys):
        """Answers the error box with keys (by default 'Return', that is OK;
        or 'Escape'; or 'Tab', 'Return'; ...) and waits until the box is gone
        or the program has ended."""
        self.wait_error_box()
        self.press(*(keys or ("Return",)))
        self._wait_box_gone()

    def click_error_box_button(self, text):
        """Clicks a button of the error box, 'OK' or 'Cancel', with the mouse."""
        self.wait_error_box()
        for dialog in self._dialogs():
            for c in _walk(dialog):
                if c.getRole() == self._role("ROLE_PUSH_BUTTON") and \
                        c.name.replace("&", "") == text:
                    self.click(c)
                    self._wait_box_gone()
                    return
        raise HarnessError(f"the error box has no button {text!r}")

    def _wait_box_gone(self):
        wait_for(lambda: self.proc.poll() is not None or not self._dialogs(),
                 self.timeout, "the error box to close")


# ---------------------------------------------------------------------------
# X, through python3-xlib


def list_client_windows(display_name):
    """{X id: (pid, title)} of the mapped client windows that name their
    process (_NET_WM_PID), at the top level or inside window manager frames."""
    from Xlib import X, Xatom, display as xdisplay, error as xerror
    dpy = xdisplay.Display(display_name)
    found = {}
    try:
        pid_atom = dpy.intern_atom("_NET_WM_PID")
        name_atom = dpy.intern_atom("_NET_WM_NAME")
        utf8 = dpy.intern_atom("UTF8_STRING")
        todo = [dpy.screen().root]
        while todo:
            try:
                children = todo.pop().query_tree().children
            except xerror.XError:
                continue  # gone meanwhile
            for child in children:
                try:
                    if child.get_attributes().map_state != X.IsViewable:
                        continue
                    pid = child.get_full_property(pid_atom, Xatom.CARDINAL)
                    if pid is None:
                        todo.append(child)  # a frame, or no client's window
                        continue
                    name = child.get_full_property(name_atom, utf8)
                    title = (name.value.decode("utf-8", "replace") if name is not None
                             else child.get_wm_name())
                    found[child.id] = (int(pid.value[0]), title)
                except xerror.XError:
                    continue
    finally:
        dpy.close()
    return found


def send_delete_window(display_name, wid):
    """Sends WM_DELETE_WINDOW to a window, as a title bar's close button does."""
    from Xlib import X, display as xdisplay
    from Xlib.protocol import event
    dpy = xdisplay.Display(display_name)
    try:
        protocols = dpy.intern_atom("WM_PROTOCOLS")
        delete = dpy.intern_atom("WM_DELETE_WINDOW")
        window = dpy.create_resource_object("window", wid)
        if delete not in (window.get_wm_protocols() or []):
            raise HarnessError(f"window {wid} does not take WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        dpy.sync()
    finally:
        dpy.close()


def save_screenshot(display_name, path):
    """Writes the X screen to path as a PNG file."""
    from Xlib import X, display as xdisplay
    dpy = xdisplay.Display(display_name)
    try:
        root = dpy.screen().root
        geometry = root.get_geometry()
        width, height = geometry.width, geometry.height
        image = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    finally:
        dpy.close()
    stride = len(data) // height
    bpp = stride // width
    rows = bytearray()
    for y in range(height):
        row = data[y * stride:y * stride + width * bpp]
        rgb = bytearray(width * 3)  # from BGRX, as a 24-bit screen holds it
        rgb[0::3] = row[2::bpp]
        rgb[1::3] = row[1::bpp]
        rgb[2::3] = row[0::bpp]
        rows.append(0)
        rows += rgb

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    # A quick look: harness.py PROGRAM [LOCALE] starts the program, prints
    # its widgets and saves a screenshot as harness-screenshot.png here.
    if len(sys.argv) < 2:
        sys.exit("usage: harness.py PROGRAM [LOCALE]")
    with Session(sys.argv[1], locale=sys.argv[2] if len(sys.argv) > 2 else "C.UTF-8") as s:
        for label in s.labels():
            print("label", repr(label.name), s.extents(label))
        for i, box in enumerate(s.boxes()):
            print("box", i + 1, repr(box.name), repr(s.box_text(i)), s.extents(box))
        print("button", repr(s.start_button().name), s.extents(s.start_button()))
        print("window", s.window, s.window_geometry())
        s.screenshot("harness-screenshot.png")


# ---------------------------------------------------------------------------
# Shared by the test scripts


def require_locale(locale):
    """Fails with a clear message when glibc cannot load the locale."""
    out = subprocess.run(["locale"], env=dict(os.environ, LC_ALL=locale),
                         capture_output=True, text=True, timeout=10)
    if out.stderr.strip():
        raise AssertionError(
            f"the locale {locale} is not available (LOCPATH={os.environ.get('LOCPATH')!r}): "
            f"{out.stderr.strip()}")


def run_suite(argv, namespace, base, label, doc):
    """The command line of a test script: SCRIPT PROGRAM [unittest arguments],
    or SCRIPT --check-classes NAME... to check that NAME... are exactly the
    script's test classes (subclasses of base in namespace). Puts the
    program's path in namespace["PROGRAM"]."""
    import unittest
    classes = sorted(name for name, value in namespace.items()
                     if isinstance(value, type) and issubclass(value, base) and value is not base)
    if len(argv) >= 2 and argv[1] == "--check-classes":
        listed = sorted(argv[2:])
        if listed != classes:
            print(f"the test classes are {classes}, CTest runs {listed}")
            return 1
        print(f"all {len(listed)} test classes are registered")
        return 0
    if len(argv) < 2:
        print(doc)
        return 2
    namespace["PROGRAM"] = os.path.abspath(argv[1])
    started = time.monotonic()
    result = unittest.main(argv=[argv[0]] + argv[2:], exit=False, verbosity=2).result
    print(f"{label}: {time.monotonic() - started:.1f} s")
    return 0 if result.wasSuccessful() else 1
