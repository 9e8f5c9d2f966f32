"""A Wayland desktop and the program running natively on it.

WaylandDesktop is weston with its headless backend, on a socket in the
desktop's private XDG_RUNTIME_DIR, with a D-Bus session bus and the
accessibility bus, and no X server at all. WaylandSession runs the program
there with QT_QPA_PLATFORM=wayland and without DISPLAY, and drives it over
AT-SPI only: a headless weston has no seat, so there is no keyboard or
pointer to type or click with, and xdotool cannot reach a Wayland client in
any case.

weston runs with its debug protocol, through which weston-debug reads its
scene graph (the windows it shows and the process of each) and, with the
module tests/e2e/weston/close_windows.cpp loaded, sends the close request
a title bar's close button gives (xdg_toplevel.close)."""

import os
import re
import shutil
import subprocess

import psutil

from .desktop import DesktopBase, open_desktop
from .session import ErrorBox, SessionBase
from .texts import TITLE
from .waiting import HarnessError, wait_for


class CompositorUnavailable(Exception):
    """weston is installed but cannot start on this machine at all."""


class WaylandDesktop(DesktopBase):
    """weston --backend=headless-backend.so, a D-Bus session bus and the
    AT-SPI bus. modules: weston modules to load (paths). Use
    wayland_desktop() rather than making one yourself."""

    SOCKET = "wayland-e2e"

    def __init__(self, modules=(), timeout=20.0):
        super().__init__(timeout)
        self.modules = list(modules)
        self.socket = None
        self.weston = None

    def env(self):
        return {"DISPLAY": None, "WAYLAND_DISPLAY": self.socket, **super().env()}

    def _weston_argv(self, socket, modules):
        argv = ["weston", "--backend=headless-backend.so", f"--socket={socket}",
                "--no-config", "--idle-time=0", "--debug"]
        if modules:
            argv.append("--modules=" + ",".join(modules))
        return argv

    def _start_weston(self, name, socket, modules):
        """Starts weston and returns its process once it answers a client on
        its socket (its modules are loaded by then), or None, the reason in
        its log, when it ended or gave no answer in time."""
        proc = self.spawn(name, self._weston_argv(socket, modules))
        env = dict(self.child_env(), WAYLAND_DISPLAY=socket)

        def answers():
            # The socket is there before weston loads its modules, and stays
            # when a module makes it give up; a client's round trip is not.
            return subprocess.run(["weston-debug", "--list"], env=env, capture_output=True,
                                  timeout=self.timeout).returncode == 0
        try:
            wait_for(answers, self.timeout, f"weston to answer on its socket {socket}",
                     abort=lambda: proc.poll() is not None and
                     f"weston ended with exit code {proc.returncode}")
        except HarnessError as error:
            self.stop(proc)
            with open(os.path.join(self.tmp, name + ".log"), "a") as log:
                log.write(f"\n{error}\n")
            return None
        return proc

    def _start_display(self):
        if shutil.which("weston") is None:
            raise HarnessError("weston is not installed (scripts/packages.sh installs it)")
        for module in self.modules:
            if not os.path.isfile(module):
                raise HarnessError(f"the weston module {module} is not there (not built?)")
        self.weston = self._start_weston("weston", self.SOCKET, self.modules)
        if self.weston is not None:
            self.socket = self.SOCKET
            return
        log = self.log("weston")
        if self.modules:
            # Whether weston starts at all, or only not with the modules:
            # a module that breaks weston is a failure, not a reason to skip.
            plain = self._start_weston("weston-plain", self.SOCKET + "-plain", [])
            if plain is not None:
                self.stop(plain)
                raise HarnessError(f"weston starts, but not with the modules {self.modules}:\n"
                                   f"{log}")
        raise CompositorUnavailable(f"weston cannot start on this machine:\n{log}")

    # -- weston's debug streams

    def debug_stream(self, name):
        """What weston writes on one of its debug streams, read with
        weston-debug until the stream ends."""
        out = subprocess.run(["weston-debug", name], env=self.child_env(),
                             capture_output=True, text=True, timeout=self.timeout)
        # An unknown stream gives exit code 0, and says so on stderr.
        if out.returncode != 0 or "aborted" in out.stderr:
            raise HarnessError(f"weston-debug {name} failed (exit code {out.returncode}): "
                               f"{out.stderr.strip()}")
        return out.stdout

    # One view in weston's scene graph (weston 10's desktop shell names them
    # so): its role, its client's process and its label.
    _VIEW = re.compile(r"View \d+ \(role (?P<role>[^,]*), PID (?P<pid>-?\d+), "
                       r"surface ID \d+, (?P<label>.*), 0x[0-9a-f]+\):$", re.M)
    _TOPLEVEL_LABEL = re.compile(r"top-level window '(?P<title>.*)' of (?P<app_id>.*)$")

    def toplevels(self):
        """[(pid, title, app id)] of the windows (xdg_toplevel) weston shows,
        read from its scene graph."""
        found = []
        for view in self._VIEW.finditer(self.debug_stream("scene-graph")):
            if view["role"] != "xdg_toplevel":
                continue
            label = self._TOPLEVEL_LABEL.match(view["label"])
            found.append((int(view["pid"]), label["title"] if label else None,
                          label["app_id"] if label else None))
        return found

    def close_windows(self):
        """Sends every window the close request (xdg_toplevel.close), as a
        title bar's close button does; returns [(pid, title, app id)] of
        the windows it went to. Needs the module close_windows.so."""
        found = []
        for line in self.debug_stream("close-windows").splitlines():
            pid, title, app_id = line.split("\t")
            found.append((int(pid), title, app_id))
        return found


def wayland_desktop(modules=()):
    """The Wayland desktop of this process, started on first use with the
    weston modules given. Raises CompositorUnavailable when weston cannot
    start on this machine at all."""
    return open_desktop(WaylandDesktop, lambda: WaylandDesktop(modules=modules))


class WaylandSession(SessionBase):
    """One run of the program on the process's Wayland desktop, natively:
    QT_QPA_PLATFORM=wayland, no DISPLAY. The arguments are Session's, but
    for the window manager; modules go to wayland_desktop() when this
    session starts the desktop."""

    PLATFORM = "wayland"

    def __init__(self, program, locale="C.UTF-8", env=None, wrapper=(), timeout=10.0,
                 artifacts=None, modules=()):
        super().__init__(program, locale=locale, env=env, wrapper=wrapper, timeout=timeout,
                         artifacts=artifacts)
        self.modules = modules

    def _open_desktop(self):
        return wayland_desktop(self.modules)

    def _save_more_artifacts(self, stem):
        with open(stem + ".weston.txt", "w") as f:
            f.write(self.desktop.log("weston"))

    def windows(self):
        """[title] of the program's windows that weston shows."""
        pids = self.program_pids()
        return [title for pid, title, _ in self.desktop.toplevels() if pid in pids]

    def loaded_libraries(self):
        """The file names of the shared objects the program has mapped."""
        return {os.path.basename(m.path)
                for m in psutil.Process(self.proc.pid).memory_maps(grouped=True)}

    def environment(self):
        """The program's environment."""
        return psutil.Process(self.proc.pid).environ()

    # -- input, over AT-SPI

    def fill(self, *entries):
        """Puts the entries into the boxes, first to last, over AT-SPI."""
        for index, text in enumerate(entries):
            self.set_box_text(index, text)

    def press_start(self):
        """Presses Start through its AT-SPI action, as a screen reader does."""
        self.do_action(self.start_button(), "Press")

    # -- the error box

    def error_box(self):
        """The error box as AT-SPI shows it now, or None when none is up;
        its window_title is the title weston shows (there is no X window)."""
        read = self._read_error_box()
        if read is None:
            return None
        caption, text, buttons = read
        # The title weston shows for the box: its caption's, failing that (a
        # wrong title) that of the program's other window.
        others = [t for t in self.windows() if t != TITLE]
        title = caption if caption in others else next(iter(others), None)
        return ErrorBox(caption=caption, window=None, window_title=title, text=text,
                        buttons=buttons)

    def wait_error_box(self, timeout=None):
        """Waits until the error box is up over AT-SPI with its buttons, and
        weston shows it as a window of the program; returns it."""
        def shown():
            box = self.error_box()
            return box if box is not None and box.buttons else None
        box = self.wait_for(shown, "the error box", timeout)
        self.wait_for(lambda: box.caption in self.windows(),
                      lambda: f"weston to show the window {box.caption!r} "
                              f"(it shows {self.windows()})", timeout)
        return box

    def answer_error_box(self, button):
        """Presses a button of the error box, 'OK' or 'Cancel', through its
        AT-SPI action, and waits until the box is gone or the program has
        ended."""
        self.wait_error_box()
        self.do_action(self.error_box_button(button), "Press")
        self._wait_box_gone()

    # -- ending

    def close_window(self):
        """Sends the main window the close request from weston
        (xdg_toplevel.close), as a title bar's close button does."""
        closed = self.desktop.close_windows()
        pids = self.program_pids() or {self.proc.pid}
        if not any(pid in pids and title == TITLE for pid, title, _ in closed):
            raise HarnessError(f"weston closed {closed}, not the program's window {TITLE!r}")
        return closed
