"""The desktop a program runs on: a private folder, a D-Bus session bus and
the accessibility (AT-SPI) bus, and a display server: Xvfb with openbox
when wanted (Desktop), or a Wayland compositor (wayland.WaylandDesktop).

The accessibility client library binds itself to one bus for the life of a
process, so a process has one desktop: desktop() starts the X one on first
use, and every Session shares it. Everything a desktop starts is ended when
it closes, at interpreter exit, on SIGTERM, SIGINT or SIGHUP, and (through
the parent-death signal) even when this process is killed outright."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile

from . import x11
from .processes import alive, die_with_parent, end_process, spawn_and_read_line
from .waiting import HarnessError, wait_for
from .xvfb import SCREEN, start_xvfb

FOLDER_PREFIX = "project1-e2e-"


def remove_abandoned_folders():
    """Removes the folders of desktops whose process was killed outright."""
    base = tempfile.gettempdir()
    for name in os.listdir(base):
        if not name.startswith(FOLDER_PREFIX):
            continue
        path = os.path.join(base, name)
        try:
            with open(os.path.join(path, "owner")) as f:
                owner = int(f.read())
        except (OSError, ValueError):
            continue
        if not alive(owner):
            shutil.rmtree(path, ignore_errors=True)


class DesktopBase:
    """What every desktop has: its folder, its processes with their logs,
    the session bus and the accessibility bus. A subclass adds the display
    server in _start_display() and names it in env()."""

    def __init__(self, timeout=20.0):
        self.timeout = timeout
        self.tmp = None
        self.session_bus = None
        self.a11y_bus = None
        self._procs = []  # in start order; ended in reverse
        self._logs = {}

    # -- life

    def start(self):
        remove_abandoned_folders()
        self.tmp = tempfile.mkdtemp(prefix=FOLDER_PREFIX)
        with open(os.path.join(self.tmp, "owner"), "w") as f:
            f.write(str(os.getpid()))
        try:
            self._start_display()
            self._start_session_bus()
            self._start_accessibility_bus()
            self._started()
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        for proc in reversed(self._procs):
            end_process(proc)
        self._procs = []
        self._closed()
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

    def _start_display(self):
        raise NotImplementedError

    def _started(self):
        """Called once the buses run."""

    def _closed(self):
        """Called once every process has ended."""

    # -- what clients get

    def env(self):
        """The variables a client of this desktop needs; None removes one.
        Clients find the accessibility bus through the session bus;
        AT_SPI_BUS_ADDRESS is left out on purpose: given that variable, Qt
        6.4 exports no widgets."""
        return {
            "DBUS_SESSION_BUS_ADDRESS": self.session_bus,
            "XDG_RUNTIME_DIR": self.runtime_dir(),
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

    def runtime_dir(self):
        """The desktop's XDG_RUNTIME_DIR, private to it (mode 0700)."""
        path = os.path.join(self.tmp, "runtime")
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def log(self, name):
        """What one of the desktop's processes wrote, by the name it was
        started under ('xvfb', 'dbus', 'at-spi', 'openbox', 'weston')."""
        if name in self._logs:
            self._logs[name].flush()
        with open(os.path.join(self.tmp, name + ".log"), errors="replace") as f:
            return f.read()

    # -- parts

    def spawn(self, name, argv, pass_fds=(), death_signal=signal.SIGKILL):
        """Starts one of the desktop's processes, its output in the log
        name; it is ended when the desktop closes."""
        if name in self._logs:
            self._logs.pop(name).close()
        log = open(os.path.join(self.tmp, name + ".log"), "ab")
        self._logs[name] = log
        proc = subprocess.Popen(
            argv, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            pass_fds=pass_fds, env=self.child_env(),
            preexec_fn=die_with_parent(death_signal), cwd=self.tmp)
        self._procs.append(proc)
        return proc

    def stop(self, proc):
        """Ends one of the desktop's processes before the desktop closes."""
        end_process(proc)
        self._procs.remove(proc)

    def _start_session_bus(self):
        _, self.session_bus = spawn_and_read_line(
            lambda argv, pass_fds: self.spawn("dbus", argv, pass_fds=pass_fds),
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--address=unix:dir={self.tmp}"],
            lambda fd: [f"--print-address={fd}"], self.timeout)

    def _start_accessibility_bus(self):
        launcher = shutil.which("at-spi-bus-launcher") or "/usr/libexec/at-spi-bus-launcher"
        # SIGTERM rather than SIGKILL when this process dies: the launcher
        # then ends the accessibility bus that it started.
        self.spawn("at-spi", [launcher, "--launch-immediately"], death_signal=signal.SIGTERM)

        def address():
            out = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.child_env(), capture_output=True, text=True, timeout=self.timeout)
            return out.returncode == 0 and out.stdout.strip()
        self.a11y_bus = wait_for(address, self.timeout, "the accessibility bus")


# The letters beyond US ASCII that the tests type into the program, each with
# its capital. xdotool types a letter the keymap lacks by remapping a spare
# key for it and back, and Qt, reading the new keymap while the key comes,
# may take it as nothing or as the letter before. These are in the keymap of
# the desktop's X server before any program starts, and Session.type_into
# types no other. (Keep it short: xdotool's own remapping, which the random
# input test still uses, needs spare keys too.)
TYPED_LETTERS = "один"


class Desktop(DesktopBase):
    """Xvfb on a free display, openbox when wanted, a D-Bus session bus and
    the AT-SPI bus. Use desktop() rather than making one yourself."""

    def __init__(self, window_manager=True, screen=SCREEN, timeout=20.0):
        super().__init__(timeout)
        self.window_manager = window_manager
        self.screen = screen
        self.display = None
        self._wm_proc = None

    def env(self):
        return {"DISPLAY": self.display, **super().env()}

    def set_window_manager(self, on):
        """Starts or stops the window manager."""
        if on == self.window_manager:
            return
        if on:
            self._start_window_manager()
        else:
            self.stop(self._wm_proc)
            self._wm_proc = None
            wait_for(lambda: not x11.window_manager_running(self.display), self.timeout,
                     "the window manager to end")
        self.window_manager = on

    def _start_display(self):
        proc, self.display = start_xvfb(os.path.join(self.tmp, "xvfb.log"), self.screen,
                                        self.timeout)
        self._procs.append(proc)
        # Before any program starts on it: see TYPED_LETTERS.
        x11.add_letters(self.display, TYPED_LETTERS)

    def _started(self):
        if self.window_manager:
            self._start_window_manager()

    def _closed(self):
        self._wm_proc = None

    def _start_window_manager(self):
        self._wm_proc = self.spawn("openbox", ["openbox", "--sm-disable"])
        wait_for(lambda: x11.window_manager_running(self.display), self.timeout,
                 "the window manager",
                 abort=lambda: self._wm_proc.poll() is not None and
                 f"openbox ended:\n{self.log('openbox')}")


# ---------------------------------------------------------------------------
# The desktop of this process

_desktop = None


def open_desktop(kind, make):
    """This process's desktop, which must be a kind; make() gives a new one
    (not yet started) when there is none."""
    global _desktop
    if _desktop is None:
        _end_with_this_process()
        _desktop = make().start()
    elif not isinstance(_desktop, kind):
        raise HarnessError(f"this process runs a {type(_desktop).__name__} already; the "
                           f"accessibility client cannot move to a {kind.__name__}")
    return _desktop


def desktop(window_manager=None, screen=None):
    """The X desktop of this process, started on first use, with or without
    the window manager as asked (None: as it is; with one at first), on a
    screen of the size asked for (WIDTHxHEIGHTxDEPTH; None: the usual one),
    which it keeps."""
    found = open_desktop(Desktop, lambda: Desktop(window_manager=window_manager is not False,
                                                  screen=screen or SCREEN))
    if screen is not None and found.screen != screen:
        raise HarnessError(f"this process's X screen is {found.screen}, not {screen}")
    if window_manager is not None:
        found.set_window_manager(window_manager)
    return found


def close_desktop():
    """Ends this process's desktop and all it started, if there is one."""
    global _desktop
    if _desktop is not None:
        _desktop.close()
        _desktop = None


def _on_signal(signum, _frame):
    close_desktop()
    signal.signal(signum, signal.SIG_DFL)
    os.kill(os.getpid(), signum)


_ending_set_up = False


def _end_with_this_process():
    """Has the desktop ended at interpreter exit and on SIGTERM, SIGINT and
    SIGHUP; done once, as the first desktop starts."""
    global _ending_set_up
    if not _ending_set_up:
        atexit.register(close_desktop)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            # A handler of the script's own stays: it ends the script, and
            # the exit ends the desktop.
            if signal.getsignal(sig) in (signal.SIG_DFL, signal.default_int_handler):
                signal.signal(sig, _on_signal)
        _ending_set_up = True
