"""One run of the program on the process's desktop: SessionBase starts it,
waits for its window, reads it over AT-SPI and ends it; Session drives it on
X with xdotool and closes its windows the way a title bar's close button or
Alt+F4 does."""

import os
import subprocess
import tempfile
import time
from dataclasses import dataclass

from . import atspi, x11
from .desktop import TYPED_LETTERS, desktop
from .processes import descendants, die_with_parent, end_process
from .texts import TITLE
from .waiting import HarnessError, wait_for


@dataclass
class ErrorBox:
    caption: str        # the box's accessible name, that is its title
    window: int         # its X window (None on Wayland)
    window_title: str   # that X window's title (None on Wayland)
    text: str           # its message as read out over AT-SPI
    buttons: list       # its buttons' texts as read out ("&" marks removed), in order


class SessionBase(atspi.AccessibleProgram):
    """The life of one run of the program, whatever the display server:
    its environment, its output, its main window over AT-SPI, its end. A
    subclass says which desktop it runs on (_open_desktop), the Qt platform
    (PLATFORM) and what else to wait for at start (_wait_for_window)."""

    PLATFORM = None

    def __init__(self, program, locale="C.UTF-8", env=None, wrapper=(), timeout=10.0,
                 artifacts=None):
        self.program = os.path.abspath(program)
        self.locale = locale
        self.extra_env = dict(env or {})
        self.wrapper = list(wrapper)
        self.timeout = timeout
        self.artifacts = artifacts or os.environ.get("E2E_ARTIFACTS")
        self.desktop = None
        self.proc = None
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

    def _open_desktop(self):
        raise NotImplementedError

    def _wait_for_window(self):
        """Waits, after the start, for what a subclass needs besides the
        main window over AT-SPI."""

    def start(self):
        atspi.quiet_library_warnings()
        self.desktop = self._open_desktop()
        atspi.bind(self.desktop)
        atspi.set_timeouts(self.timeout)
        self._dir = tempfile.mkdtemp(prefix="run-", dir=self.desktop.tmp)
        env = self.desktop.child_env()
        env.update({
            "LC_ALL": self.locale,
            "LANG": self.locale,
            "QT_QPA_PLATFORM": self.PLATFORM,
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
            preexec_fn=die_with_parent())
        try:
            self._wait_for_window()
            self.app, self.frame = self.wait_for(
                lambda: atspi.find_main_window(self.program_pids()),
                "the main window over AT-SPI", self.timeout * 3)
        except BaseException:
            self.close()
            raise

    def close(self):
        """Ends the program if it still runs."""
        end_process(self.proc)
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
            self._save_more_artifacts(stem)
        except Exception:  # noqa: BLE001 - a missing picture must not hide the failure
            pass

    def _save_more_artifacts(self, stem):
        """What a subclass keeps of a failed session besides the stderr."""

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

    def program_pids(self):
        """The program's process and, under a wrapper that forks, its
        children."""
        if self.proc is None or self.proc.poll() is not None:
            return set()
        return {self.proc.pid, *descendants(self.proc.pid)}


class Session(SessionBase):
    """One run of the program on the process's X desktop.

    program  -- path of the executable
    locale   -- put into LC_ALL and LANG
    env      -- more variables for the program (e.g. LOCPATH); a None value
                removes a variable
    wrapper  -- a command to run the program under, e.g. ["valgrind", "-q"]
    timeout  -- seconds that each wait may take; start-up may take three times
                as long. Raise it for slow wrappers.
    window_manager -- run the program with openbox (True) or on a bare X
                server (False)
    screen   -- the X screen's size, WIDTHxHEIGHTxDEPTH (None: the usual
                one); the process's desktop keeps the size it started with
    artifacts -- folder for a screenshot and the program's output when a
                Session block fails (default: $E2E_ARTIFACTS, if set)
    """

    PLATFORM = "xcb"

    def __init__(self, program, locale="C.UTF-8", env=None, wrapper=(), timeout=10.0,
                 window_manager=True, artifacts=None, screen=None):
        super().__init__(program, locale=locale, env=env, wrapper=wrapper, timeout=timeout,
                         artifacts=artifacts)
        self.window_manager = window_manager
        self.screen = screen
        self.window = None  # X id of the main window

    def _open_desktop(self):
        return desktop(self.window_manager, self.screen)

    def _wait_for_window(self):
        self.window = self.wait_for(self._find_main_window, "the main window",
                                    self.timeout * 3)

    def _save_more_artifacts(self, stem):
        self.screenshot(stem + ".png")

    # -- X

    def xdotool(self, *args):
        """Runs xdotool with args on the desktop's display; returns what it
        printed, or raises HarnessError when it fails."""
        return x11.xdotool(self.desktop.child_env(), self.timeout, *args)

    def windows(self):
        """{X id: title} of the program's mapped top-level windows."""
        pids = self.program_pids()
        return {wid: title for wid, (pid, title) in
                x11.list_client_windows(self.desktop.display).items() if pid in pids}

    def _find_main_window(self):
        found = [wid for wid, title in self.windows().items() if title == TITLE]
        return found[0] if found else None

    def window_geometry(self, wid=None):
        """(x, y, width, height) of a window's client area on the screen."""
        return x11.window_geometry(self.desktop.display, wid or self.window)

    def focused_window(self):
        return int(self.xdotool("getwindowfocus", "-f").strip())

    def activate(self, wid=None):
        """Gives the keyboard focus to a window, the main one by default."""
        wid = wid or self.window
        if self.desktop.window_manager:
            self.xdotool("windowactivate", str(wid))
        else:
            self.xdotool("windowfocus", str(wid))
        self.wait_for(lambda: self.focused_window() == wid, f"the focus on window {wid}")

    def press(self, *keys):
        """Presses keys, by xdotool's names ('Return', 'shift+Return',
        'Escape', 'Tab', 'alt+F4', ...), in the window that has the focus."""
        self.xdotool("key", "--", *keys)

    def type_text(self, text, delay_ms=5):
        """Types text in the window that has the focus, as it comes; see
        type_into for a checked way."""
        self.xdotool("type", "--delay", str(delay_ms), "--", text)

    def click_at(self, x, y, button=1):
        """Moves the pointer to (x, y) on the screen and clicks there."""
        # One xdotool run keeps the move before the click. (mousemove --sync
        # would wait for ever when the pointer is there already.)
        self.xdotool("mousemove", str(x), str(y), "click", str(button))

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
            x11.send_delete_window(self.desktop.display, window)
        elif how == "alt+F4":
            if not self.desktop.window_manager:
                raise HarnessError("Alt+F4 needs the window manager")
            self.activate(window)
            self.press("alt+F4")
        else:
            raise ValueError(how)

    def screenshot(self, path=None):
        """The whole screen as a Pillow image, saved as a PNG file to path
        when one is given."""
        image = x11.screenshot(self.desktop.display)
        if path is not None:
            image.save(path, "PNG")
        return image

    # -- typing into the main window

    def focus_box(self, index):
        """Clicks into a box and waits until it has the keyboard focus."""
        box = self.boxes()[index]
        self.activate()
        self.click(box)
        self.wait_for(lambda: self.is_focused(box), f"the focus in box {index + 1}")

    def type_into(self, index, text, replace=True):
        """Clicks into box index (0, 1 or 2), types text and waits until the
        box shows it. replace=True types over what the box holds; False
        adds text at its end. Typed are printable ASCII and TYPED_LETTERS,
        which the desktop's keymap holds; control characters are sent as
        keys with press(), other text put in with set_box_text()."""
        if any(c < " " or c == "\x7f" for c in text):
            raise ValueError("type_into types no control characters")
        others = sorted({c for c in text if c > "~" and c.lower() not in TYPED_LETTERS})
        if others:
            raise ValueError(f"{''.join(others)!r} is on no key of the desktop's keyboard "
                             "(harness.desktop.TYPED_LETTERS)")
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
        self.type_text(text)
        self._wait_box(index, shown + text)

    def _wait_box(self, index, expected):
        self.wait_for(lambda: self.box_text(index) == expected,
                      lambda: f"box {index + 1} to read {expected!r} "
                              f"(it reads {self.box_text(index)!r})")

    def fill(self, *entries):
        """Types the entries into the boxes, first to last."""
        for index, text in enumerate(entries):
            self.type_into(index, text)

    def click_start(self):
        """Clicks the Start button with the mouse."""
        self.activate()
        self.click(self.start_button())

    # -- the error box

    def error_box(self):
        """The error box as it is now, or None when none is up."""
        read = self._read_error_box()
        if read is None:
            return None
        caption, text, buttons = read
        others = {w: t for w, t in self.windows().items() if w != self.window}
        # The box's window is the one with its title; failing that (a wrong
        # title) the program's other window.
        window = next((w for w, t in others.items() if t == caption), next(iter(others), None))
        return ErrorBox(caption=caption, window=window, window_title=others.get(window),
                        text=text, buttons=buttons)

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
        self.click(self.error_box_button(text))
        self._wait_box_gone()
