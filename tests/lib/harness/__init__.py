"""The test library: drives the real program, the Linux one and the Windows
one under Wine, on a real display, and reads it back.

On Linux a Desktop is a private X server (Xvfb, on a free display number),
the openbox window manager when wanted, a private D-Bus session bus and the
accessibility (AT-SPI) bus. A Session is one run of the program on that
desktop: it starts the program in the locale asked for, waits for its
window, finds the widgets over AT-SPI, types and clicks with xdotool, and
closes the window the way a title bar's close button or Alt+F4 does.

    import harness
    with harness.Session("/path/to/project1", locale="ru_RU.UTF-8") as s:
        s.fill("-9", "39", "21")           # types into Edit1..Edit3
        s.press("Return")
        s.wait_result(harness.result_line("15", "6", "30"))
        s.close_window()                   # WM_DELETE_WINDOW
        assert s.wait_exit() == 0

WaylandSession runs the program natively under a headless weston instead,
driven over AT-SPI only (see wayland.py). A WineSession runs Windows
programs under Wine on an Xvfb of its own or of the test run (see wine.py).

The modules, by job:
    texts      the program's texts: TITLE, INSTRUCTIONS, result_line, error_text
    waiting    HarnessError, wait_for
    processes  child processes (psutil): die_with_parent, descendants, end_process
    xvfb       start_xvfb: the one way an X server is started
    x11        windows, titles, icons, WM_DELETE_WINDOW, geometry, screenshots, xdotool
    images     pictures (Pillow) and the contrast of text's ink on them
    atspi      binding to the accessibility bus, walk, reading the widgets
    desktop    Desktop (Xvfb, openbox, the buses), desktop(), close_desktop()
    session    Session, ErrorBox
    wayland    WaylandDesktop (weston), WaylandSession
    screen_reader  ScreenReader: Orca and speech-dispatcher on a desktop, what Orca said
    wine       WineSession, WineProgram, the shared Wine session
    runner     run_suite: the test scripts' command line; require_locale

Only Debian-packaged modules are used: python3-pyatspi, python3-xlib,
python3-psutil, python3-pil. Modules that need a display or a bus import
their libraries when first used.
"""

from . import images, wine, x11
from .atspi import quiet_library_warnings, walk
from .desktop import Desktop, close_desktop, desktop
from .processes import alive, descendants, die_with_parent, end_process
from .runner import (SKIP_EXIT_CODE, existing_path, folder, program_argument, require_locale,
                     run_suite)
from .session import ErrorBox, Session
from .texts import (AGE_LABEL, DAY_LABEL, INSTRUCTIONS, MONTH_LABEL, START, TITLE,
                    error_box_text, error_caption, error_text, result_line)
from .waiting import HarnessError, wait_for
from .wayland import CompositorUnavailable, WaylandDesktop, WaylandSession, wayland_desktop
from .wine import WineProgram, WineSession
from .x11 import list_client_windows, save_screenshot, send_delete_window

__all__ = [
    "AGE_LABEL", "DAY_LABEL", "INSTRUCTIONS", "MONTH_LABEL", "START", "TITLE",
    "SKIP_EXIT_CODE",
    "CompositorUnavailable", "Desktop", "ErrorBox", "HarnessError", "Session",
    "WaylandDesktop", "WaylandSession", "WineProgram", "WineSession",
    "alive", "close_desktop", "descendants", "desktop", "die_with_parent", "end_process",
    "error_caption", "error_text", "existing_path", "folder", "images",
    "list_client_windows", "program_argument",
    "quiet_library_warnings", "require_locale", "result_line", "run_suite",
    "save_screenshot", "send_delete_window", "wait_for", "walk", "wayland_desktop", "wine",
    "x11",
]
