"""Drives the real project1 executable on a real display.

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
    click_at(x, y) / xdotool(*args) / activate(window) / focus_box(i)
    result_text() / wait_result(text) / labels() / boxes() / start_button()
    error_box() -> ErrorBox or None / wait_error_box() / dialogs()
    answer_error_box(*keys) / click_error_box_button("OK" | "Cancel")
    close_window("delete" | "alt+F4", window=None)
    is_running() / wait_exit(timeout) -> exit code / stderr() / stdout()
    windows() / window_geometry() / focused_window() / screenshot(path)
    wait_for(condition, what, timeout=None)

WaylandSession runs the program natively under a headless weston instead,
driven over AT-SPI only (see wayland.py).

The modules, by job:
    texts      the program's texts: TITLE, result_line, error_text
    waiting    HarnessError, wait_for
    processes  child processes: die_with_parent, descendants, end_process
    desktop    Desktop (Xvfb, openbox, the buses), desktop(), close_desktop()
    x11        window list, WM_DELETE_WINDOW, geometry, screenshot, xdotool
    png        the PNG encoder for screenshots
    atspi      binding to the accessibility bus, walk, reading the widgets
    session    Session, ErrorBox
    wayland    WaylandDesktop (weston), WaylandSession
    runner     require_locale, run_suite: the test scripts' command line

Only Debian-packaged modules are used: python3-pyatspi, python3-xlib.
"""

from .atspi import quiet_library_warnings, walk
from .desktop import Desktop, close_desktop, desktop
from .processes import alive, descendants, die_with_parent, end_process
from .runner import SKIP_EXIT_CODE, require_locale, run_suite
from .session import ErrorBox, Session
from .texts import (AGE_LABEL, DAY_LABEL, MONTH_LABEL, TITLE, error_text,
                    normalise_line_breaks, result_line)
from .waiting import HarnessError, wait_for
from .wayland import CompositorUnavailable, WaylandDesktop, WaylandSession, wayland_desktop
from .x11 import list_client_windows, save_screenshot, send_delete_window

__all__ = [
    "AGE_LABEL", "DAY_LABEL", "MONTH_LABEL", "TITLE", "SKIP_EXIT_CODE",
    "CompositorUnavailable", "Desktop", "ErrorBox", "HarnessError", "Session",
    "WaylandDesktop", "WaylandSession",
    "alive", "close_desktop", "descendants", "desktop", "die_with_parent", "end_process",
    "error_text", "list_client_windows", "normalise_line_breaks", "quiet_library_warnings",
    "require_locale", "result_line", "run_suite", "save_screenshot", "send_delete_window",
    "wait_for", "walk", "wayland_desktop",
]
