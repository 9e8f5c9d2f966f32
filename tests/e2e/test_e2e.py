#!/usr/bin/python3
"""End-to-end tests of the built program in a real X window, and natively
on Wayland (WaylandTest).

    test_e2e.py PROGRAM [unittest arguments, e.g. ResultLineTest]
    test_e2e.py --check-classes NAME...   (the suite's classes are exactly NAME...)

Each test class runs in a process of its own under CTest (one desktop per
process, see tests/lib/harness); every row of a table starts the program afresh.
Russian rows need the ru_RU.UTF-8 locale: CTest passes LOCPATH pointing at the
locales built by the make_locales fixture.
"""

import os
import pathlib
import shutil
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402
from harness import TITLE, error_text, images, result_line  # noqa: E402

PROGRAM = None  # set from the command line

C = "C.UTF-8"
RU = "ru_RU.UTF-8"
EN = "en_US.UTF-8"

TYPICAL = ("-9", "39", "21")
TYPICAL_RESULT = result_line("15", "6", "30")


class E2ETest(unittest.TestCase):
    WINDOW_MANAGER = True
    maxDiff = None

    def session(self, locale=C, program=None, **kwargs):
        if locale != C:
            harness.require_locale(locale)
        return harness.Session(program or PROGRAM, locale=locale,
                               window_manager=self.WINDOW_MANAGER, **kwargs)

    def assertNoErrorBox(self, s):
        box = s.error_box()
        self.assertIsNone(box, f"an error box is up: {box}")

    def sync_by_tab(self, s):
        """Presses Tab in box 3 and waits until Start has the focus: every
        key sent before has then been handled."""
        s.press("Tab")
        button = s.start_button()
        s.wait_for(lambda: s.is_focused(button), "the focus on Start after Tab")

    def assertErrorBox(self, box, entry, caption=None):
        """The box names entry, and its caption is the executable's name
        ("project1" for the built program)."""
        if caption is None:
            caption = harness.error_caption(PROGRAM)
        self.assertEqual(box.caption, caption)
        self.assertEqual(box.window_title, caption)
        # Exactly the text, CRs and all, as a screen reader reads it.
        self.assertEqual(box.text, error_text(entry))
        self.assertEqual(box.buttons, ["OK", "Cancel"])


class ResultLineTest(E2ETest):
    """Typed entries and Enter give the exact result line, in the locale's
    number format."""

    ROWS = [
        # name, locale, entries, day, month, age
        ("typical entries, C locale", C, TYPICAL, "15", "6", "30"),
        ("typical entries, Russian locale", RU, TYPICAL, "15", "6", "30"),
        ("halves are written with a comma under Russian", RU, ("1", "2", "4"), "1,5", "2,5", "3"),
        ("halves are written with a point under C", C, ("1", "2", "4"), "1.5", "2.5", "3"),
        ("a comma is read as the decimal separator under Russian", RU,
         ("1,5", "2", "4"), "1,75", "2,75", "3"),
        ("a point is read as the decimal separator under en_US", EN,
         ("1.5", "2", "4"), "1.75", "2.75", "3"),
        ("signs, exponents and blanks at the ends", C,
         (" +1e1 ", "-2E0", "4."), "4", "7", "1"),
    ]

    def test_result_line(self):
        for name, locale, entries, day, month, age in self.ROWS:
            with self.subTest(name), self.session(locale) as s:
                s.fill(*entries)
                self.assertEqual(s.result_text(), "", "the result line starts empty")
                s.press("Return")
                s.wait_result(result_line(day, month, age))
                self.assertEqual([s.box_text(i) for i in range(3)], list(entries),
                                 "Start leaves the boxes as typed")
                self.assertTrue(s.is_running())


class TriggerTest(E2ETest):
    """Every way of pressing Start runs it; Enter with a modifier does not."""

    def focus_button(self, s):
        s.focus_box(2)
        self.sync_by_tab(s)

    ROWS = [
        # name, how to press Start once the boxes are filled
        ("Return in box 1", lambda self, s: (s.focus_box(0), s.press("Return"))),
        ("Return in box 2", lambda self, s: (s.focus_box(1), s.press("Return"))),
        ("Return in box 3", lambda self, s: s.press("Return")),
        ("keypad Enter in box 2", lambda self, s: (s.focus_box(1), s.press("KP_Enter"))),
        ("Return on the focused Start button", lambda self, s: (self.focus_button(s),
                                                                s.press("Return"))),
        ("Space on the focused Start button", lambda self, s: (self.focus_button(s),
                                                               s.press("space"))),
        ("mouse click on Start", lambda self, s: s.click_start()),
    ]

    def test_start_runs(self):
        for name, press_start in self.ROWS:
            with self.subTest(name), self.session() as s:
                s.fill(*TYPICAL)
                press_start(self, s)
                s.wait_result(TYPICAL_RESULT)

    MODIFIED = ["shift+Return", "ctrl+Return", "alt+Return", "shift+KP_Enter"]

    def test_enter_with_a_modifier_does_nothing(self):
        for keys in self.MODIFIED:
            with self.subTest(keys), self.session() as s:
                s.fill(*TYPICAL)
                s.press(keys)
                self.sync_by_tab(s)
                self.assertEqual(s.result_text(), "")
                self.assertNoErrorBox(s)
                # The same window still takes a plain Enter.
                s.press("Return")
                s.wait_result(TYPICAL_RESULT)


class ErrorBoxTest(E2ETest):
    """Text that is not a number brings up the error box with the exact
    message; OK goes back to the window as it was."""

    ROWS = [
        # name, locale, entries, the entry the message names
        ("letters in box 2", C, ("-9", "abc", "21"), "abc"),
        ("the first invalid box is named", C, ("x1", "y2", "z3"), "x1"),
        ("an empty box", C, ("1", "2", ""), ""),
        ("blanks are kept in the message", C, ("1", "  7 x ", "3"), "  7 x "),
        ("a point under Russian", RU, ("1.5", "2", "4"), "1.5"),
        ("a comma under en_US (thousands separator)", EN, ("1", "2", "1,5"), "1,5"),
        ("Cyrillic text", C, ("один", "2", "3"), "один"),
    ]

    def test_message(self):
        for name, locale, entries, entry in self.ROWS:
            with self.subTest(name), self.session(locale) as s:
                s.fill(*entries)
                s.press("Return")
                self.assertErrorBox(s.wait_error_box(), entry)
                self.assertEqual(s.result_text(), "")

    # How OK is chosen.
    OK_ANSWERS = [
        ("Return", lambda s: s.answer_error_box("Return")),
        ("OK clicked", lambda s: s.click_error_box_button("OK")),
        ("Alt+O", lambda s: s.answer_error_box("alt+o")),
    ]

    def test_ok_returns_to_the_window_unchanged(self):
        for name, answer_ok in self.OK_ANSWERS:
            with self.subTest(name), self.session() as s:
                s.fill(*TYPICAL)
                s.press("Return")
                s.wait_result(TYPICAL_RESULT)
                s.type_into(1, "abc")
                s.press("Return")
                self.assertErrorBox(s.wait_error_box(), "abc")
                answer_ok(s)
                self.assertTrue(s.is_running(), "OK keeps the program running")
                s.wait_for(lambda: s.focused_window() == s.window, "the focus back on the window")
                # One Enter reported once: no second box comes up.
                s.focus_box(2)
                self.sync_by_tab(s)
                self.assertNoErrorBox(s)
                self.assertEqual(s.result_text(), TYPICAL_RESULT, "the result line is unchanged")
                self.assertEqual([s.box_text(i) for i in range(3)], ["-9", "abc", "21"])
                # Fixing the entry and pressing Enter works again.
                s.type_into(1, "40")
                s.press("Return")
                s.wait_result(result_line("15.5", "6", "30.5"))
                self.assertNoErrorBox(s)

    def test_ok_repeatedly(self):
        """The box can be answered OK any number of times."""
        with self.session() as s:
            s.fill("1", "b", "3")
            for _ in range(3):
                s.press("Return")
                self.assertErrorBox(s.wait_error_box(), "b")
                s.answer_error_box("Return")
                s.wait_for(lambda: s.focused_window() == s.window, "the focus back on the window")
            s.type_into(1, "2")
            s.press("Return")
            s.wait_result(result_line("1.5", "2", "2.5"))


class ErrorBoxEndsTest(E2ETest):
    """Anything but OK in the error box ends the program at once, exit code 0."""

    ROWS = [
        ("Escape", lambda s, box: s.press("Escape")),
        ("Cancel clicked", lambda s, box: s.click_error_box_button("Cancel")),
        ("Tab to Cancel, then Return", lambda s, box: s.press("Tab", "Return")),
        ("the box's close button (WM_DELETE_WINDOW)",
         lambda s, box: s.close_window("delete", window=box.window)),
        ("Alt+F4 on the box", lambda s, box: s.close_window("alt+F4", window=box.window)),
    ]

    def test_ends_with_exit_code_0(self):
        for name, answer in self.ROWS:
            with self.subTest(name), self.session() as s:
                s.fill("1", "2", "zz")
                s.press("Return")
                box = s.wait_error_box()
                self.assertErrorBox(box, "zz")
                answer(s, box)
                self.assertEqual(s.wait_exit(timeout=5), 0)


class ClosingTest(E2ETest):
    """Closing the main window ends the program with exit code 0."""

    ROWS = [
        ("title bar close button (WM_DELETE_WINDOW), fresh window", "delete", False),
        ("title bar close button (WM_DELETE_WINDOW), after a result", "delete", True),
        ("Alt+F4, fresh window", "alt+F4", False),
        ("Alt+F4, after a result", "alt+F4", True),
    ]

    def test_close_ends_with_exit_code_0(self):
        for name, how, use_first in self.ROWS:
            with self.subTest(name), self.session() as s:
                if use_first:
                    s.fill(*TYPICAL)
                    s.press("Return")
                    s.wait_result(TYPICAL_RESULT)
                s.close_window(how)
                self.assertEqual(s.wait_exit(timeout=5), 0)
                self.assertEqual(s.stderr(), "", "the program printed nothing")


class NoWindowManagerTest(E2ETest):
    """The program works on a bare X server, with no window manager."""

    WINDOW_MANAGER = False

    def test_result_error_box_and_close(self):
        with self.session(RU) as s:
            self.assertEqual(s.window_geometry(), (304, 116, 498, 520),
                             "the window opens at its designed place and size")
            s.fill("1", "2", "4")
            s.press("Return")
            s.wait_result(result_line("1,5", "2,5", "3"))
            s.type_into(0, "1.5")
            s.press("Return")
            self.assertErrorBox(s.wait_error_box(), "1.5")
            s.answer_error_box("Return")
            self.assertEqual(s.result_text(), result_line("1,5", "2,5", "3"))
            s.close_window("delete")
            self.assertEqual(s.wait_exit(timeout=5), 0)

    def test_escape_on_the_box_ends(self):
        with self.session() as s:
            s.fill("a", "b", "c")
            s.press("Return")
            self.assertErrorBox(s.wait_error_box(), "a")
            s.press("Escape")
            self.assertEqual(s.wait_exit(timeout=5), 0)


class ScaleFactorTest(E2ETest):
    """Under QT_SCALE_FACTOR the window is the designed one times the factor:
    its place and its client area on the X screen, on a bare X server (no
    window manager moves it) as large as a 192-DPI monitor. Each row's
    figures are printed."""

    WINDOW_MANAGER = False
    SCREEN = "2560x2048x24"
    DESIGNED = (304, 116, 498, 520)
    ROWS = [("1", 1.0), ("1.5", 1.5), ("2", 2.0)]

    def test_window_is_the_design_times_the_factor(self):
        for factor, scale in self.ROWS:
            with self.subTest(QT_SCALE_FACTOR=factor), \
                    self.session(env={"QT_SCALE_FACTOR": factor}, screen=self.SCREEN) as s:
                shown = s.window_geometry()
                print("QT_SCALE_FACTOR=%s: client area %dx%d at %d,%d" % (
                    factor, shown[2], shown[3], shown[0], shown[1]))
                for got, designed in zip(shown, self.DESIGNED):
                    self.assertLessEqual(abs(got - designed * scale), 1,
                                         "%s, not %s x %s" % (shown, self.DESIGNED, factor))
                s.close_window("delete")
                self.assertEqual(s.wait_exit(timeout=5), 0)


class CaptionTest(E2ETest):
    """The error box's caption is the executable's own name, without folder
    and extension."""

    ROWS = [
        # name, file name of the copy, expected caption
        ("renamed", "zorbinka", "zorbinka"),
        ("an extension is dropped", "zorbinka.bin", "zorbinka"),
        ("only the last extension is dropped", "my.game.bin", "my.game"),
        ("a Cyrillic name", "зорбинка", "зорбинка"),
    ]

    def test_caption_follows_the_executable_name(self):
        for name, file_name, caption in self.ROWS:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="project1-copy-")
                self.addCleanup(shutil.rmtree, folder, True)
                copy = os.path.join(folder, file_name)
                shutil.copy2(PROGRAM, copy)
                with self.session(program=copy) as s:
                    s.fill("1", "two", "3")
                    s.press("Return")
                    self.assertErrorBox(s.wait_error_box(), "two", caption=caption)
                    s.answer_error_box("Escape")
                    self.assertEqual(s.wait_exit(timeout=5), 0)

    def test_caption_after_the_file_is_replaced(self):
        """Replacing the executable's file while the program runs (an upgrade,
        a rebuild) leaves the caption as it was."""
        folder = tempfile.mkdtemp(prefix="project1-copy-")
        self.addCleanup(shutil.rmtree, folder, True)
        copy = os.path.join(folder, "zorbinka")
        shutil.copy2(PROGRAM, copy)
        with self.session(program=copy) as s:
            shutil.copy2(PROGRAM, copy + ".new")
            os.replace(copy + ".new", copy)
            s.fill("1", "two", "3")
            s.press("Return")
            box = s.wait_error_box()
            self.assertErrorBox(box, "two", caption="zorbinka")


class AccessibilityTest(E2ETest):
    """What a screen reader finds: each box named by its instruction, the
    button by its caption, the result line readable, and each new result
    announced (the result line a notification, shown anew)."""

    def test_names(self):
        with self.session() as s:
            self.assertEqual([box.name for box in s.boxes()], list(harness.INSTRUCTIONS))
            self.assertEqual([label.name for label in s.labels()[:3]],
                             list(harness.INSTRUCTIONS))
            self.assertEqual(s.start_button().name, harness.START)
            self.assertEqual(s.result_text(), "")

    def test_focus_starts_in_the_first_box(self):
        # Read before anything has typed or clicked into the fresh window.
        with self.session() as s:
            s.wait_for(lambda: s.focused_window() == s.window, "the focus on the new window")
            controls = s.boxes() + [s.start_button()]
            names = ["box 1", "box 2", "box 3", "Start"]

            def focused():
                return [name for name, c in zip(names, controls) if s.is_focused(c)]
            s.wait_for(lambda: focused() == ["box 1"],
                       lambda: f"the focus in box 1 alone (it is in {focused()})")

    def test_result_change_is_announced(self):
        # A notification shown anew is what a screen reader reads out
        # (tests/screen_reader hears it); a label's name change it passes
        # over.
        import pyatspi
        from gi.repository import GLib
        with self.session() as s:
            s.fill(*TYPICAL)
            self.assertEqual(s.labels()[3].getRole(), pyatspi.ROLE_NOTIFICATION)
            announced = []

            def on_showing(event):
                if (event.source is not None and event.detail1 == 1 and
                        event.source.getRole() == pyatspi.ROLE_NOTIFICATION):
                    announced.append(event.source.name)

            kind = "object:state-changed:showing"
            pyatspi.Registry.registerEventListener(on_showing, kind)
            self.addCleanup(pyatspi.Registry.deregisterEventListener, on_showing, kind)
            s.press("Return")
            context = GLib.MainContext.default()
            deadline = time.monotonic() + 10
            while TYPICAL_RESULT not in announced and time.monotonic() < deadline:
                if not context.iteration(False):
                    time.sleep(0.01)
            self.assertIn(TYPICAL_RESULT, announced)
            self.assertEqual(s.result_text(), TYPICAL_RESULT)


class WaylandTest(E2ETest):
    """The program runs natively on Wayland, under a headless weston with no
    X server at all (QT_QPA_PLATFORM=wayland, no DISPLAY), and works there:
    entries and Start give the result line, an entry that is not a number
    brings up the error box, OK goes back to the window as it was, and the
    program ends with exit code 0 when its window is closed.

    Wayland lets no client type or click into another, and a headless
    weston has no seat: the boxes are filled and the buttons pressed over
    the accessibility bus (EditableText, Action), as a screen reader does.
    Weston sends a window the close request (xdg_toplevel.close) only for
    a user's click on its close button; the weston module
    tests/e2e/weston/close_windows.cpp lets the test ask weston for that
    same request. Cancel on a second error box, the program's other way to
    end, is checked as well.

    The class is skipped (exit code 77) only when weston cannot start on
    this machine at all; a missing package or module fails it."""

    MODULE = os.environ.get("E2E_WESTON_MODULE", "")

    @classmethod
    def setUpClass(cls):
        try:
            harness.wayland_desktop(modules=[cls.MODULE] if cls.MODULE else [])
        except harness.CompositorUnavailable as error:
            raise unittest.SkipTest(str(error)) from None

    def session(self, locale=C, **kwargs):
        if locale != C:
            harness.require_locale(locale)
        return harness.WaylandSession(PROGRAM, locale=locale, **kwargs)

    def assertOnWayland(self, s):
        """The program is a Wayland client of the desktop's weston, with no
        way to an X server."""
        env = s.environment()
        self.assertNotIn("DISPLAY", env, "the program is given no X display")
        self.assertEqual((env.get("QT_QPA_PLATFORM"), env.get("WAYLAND_DISPLAY")),
                         ("wayland", s.desktop.socket))
        libraries = s.loaded_libraries()
        self.assertIn("libqwayland-generic.so", libraries, "Qt's Wayland platform plugin")
        self.assertNotIn("libqxcb.so", libraries, "Qt's X platform plugin")
        s.wait_for(lambda: harness.TITLE in s.windows(),
                   lambda: f"weston to show the window {harness.TITLE!r} of the program's "
                           f"process (it shows {s.desktop.toplevels()})")

    def close_main_window(self, s):
        self.assertTrue(self.MODULE, "E2E_WESTON_MODULE names no weston module: the build "
                                     "needs libweston-10-dev (scripts/packages.sh)")
        closed = s.close_window()
        self.assertEqual([(pid, title) for pid, title, _ in closed], [(s.proc.pid, TITLE)],
                         "weston sent the close request to the main window only")

    def cancel_second_error_box(self, s):
        s.set_box_text(0, "x")
        s.press_start()
        self.assertErrorBox(s.wait_error_box(), "x")
        s.answer_error_box("Cancel")

    ENDINGS = [
        ("weston closes the main window (xdg_toplevel.close)", close_main_window),
        ("Cancel on a second error box", cancel_second_error_box),
    ]

    def test_result_error_box_and_end(self):
        for name, end in self.ENDINGS:
            with self.subTest(name), self.session() as s:
                self.assertOnWayland(s)
                s.fill(*TYPICAL)
                s.press_start()
                s.wait_result(TYPICAL_RESULT)

                s.set_box_text(1, "abc")
                s.press_start()
                self.assertErrorBox(s.wait_error_box(), "abc")
                s.answer_error_box("OK")
                self.assertTrue(s.is_running(), "OK keeps the program running")
                self.assertNoErrorBox(s)
                self.assertEqual(s.result_text(), TYPICAL_RESULT, "the result line is unchanged")
                self.assertEqual([s.box_text(i) for i in range(3)], ["-9", "abc", "21"])

                end(self, s)
                self.assertEqual(s.wait_exit(timeout=5), 0)
                self.assertEqual(s.stderr(), "", "the program printed nothing")


class DarkDesktopTest(E2ETest):
    """Text drawn straight onto the window's fixed colour reads whatever the
    desktop's theme: on a screenshot of the real window, the ink of the
    instructions and of the result line against the window's pale aqua at
    7:1 or better (WCAG AAA), Start's caption on its fuchsia face at 4.5:1 or
    better. The boxes follow the theme, and their colour shows that the
    theme was in effect."""

    WINDOW_COLOUR = (181, 249, 243)

    ROWS = [
        # name, the program's environment, whether the theme's boxes are dark
        ("no desktop theme", {"QT_QPA_PLATFORMTHEME": None, "GTK_THEME": None}, False),
        # Qt's GTK theme (qt6-gtk-platformtheme) starts GTK in the program,
        # and GTK's own accessibility bridge then puts an empty second
        # application of the same process on the accessibility bus, on
        # which the AT-SPI client here hangs; NO_AT_BRIDGE keeps it off.
        # Qt's own accessibility, which the harness reads, is unaffected.
        ("GTK desktop theme, Adwaita dark",
         {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark", "NO_AT_BRIDGE": "1"},
         True),
    ]

    def test_text_contrast(self):
        folder = tempfile.mkdtemp(prefix="project1-shots-")
        self.addCleanup(shutil.rmtree, folder, True)
        for number, (name, env, dark) in enumerate(self.ROWS):
            with self.subTest(name), self.session(env=env) as s:
                s.fill(*TYPICAL)
                s.press("Return")
                s.wait_result(TYPICAL_RESULT)
                image = s.screenshot(os.path.join(folder, f"{number}.png"))
                # What lies outside the window's client area (the result
                # line's rectangle runs past its bottom edge) is not the
                # program's.
                window = s.window_geometry()

                for i, box in enumerate(s.boxes()):
                    face = images.most_common(image, images.inset(s.extents(box), 3))
                    if dark:
                        self.assertLess(images.luminance(face), 0.1,
                                        f"box {i + 1} is {face}, not dark: the theme was not "
                                        "in effect (is qt6-gtk-platformtheme installed?)")
                    else:
                        self.assertGreater(images.luminance(face), 0.8,
                                           f"box {i + 1} is {face}, not light")

                for label, what in zip(s.labels(), ("instruction 1", "instruction 2",
                                                    "instruction 3", "the result line")):
                    box = images.clip(s.extents(label), window)
                    self.assertEqual(images.most_common(image, box), self.WINDOW_COLOUR,
                                     f"the window's colour behind {what}")
                    ratio, ink = images.ink_contrast(image, box, self.WINDOW_COLOUR, min_ink=200)
                    self.assertGreaterEqual(ratio, 7.0,
                                            f"{what}: its ink at {ratio:.2f}:1 against the "
                                            f"window ({ink} ink pixels)")

                # Inside the style's frame; the face is shaded from top to bottom.
                box = images.inset(s.extents(s.start_button()), 4)
                faces = images.row_faces(image, box)
                r, g, b = faces[box[1] + box[3] // 2]
                self.assertTrue(r > 200 and b > 200 and g < min(r, b) - 60,
                                f"Start's face is {(r, g, b)}, not fuchsia")
                ratio, ink = images.ink_contrast(image, box, faces, min_ink=50)
                self.assertGreaterEqual(ratio, 4.5, f"Start's caption at {ratio:.2f}:1 on its "
                                                    f"face ({ink} ink pixels)")


class WindowIconTest(E2ETest):
    """The window's icon as window managers and task switchers read it
    (_NET_WM_ICON): the sizes they ask for, 16 to 48 px, each the pixels of
    that size's icon file, and nothing larger (launchers and docks take the
    large sizes from the desktop entry's icon in the hicolor theme)."""

    ICONS = pathlib.Path(__file__).resolve().parents[2] / "resources" / "icons"

    def test_sizes_and_pixels(self):
        with self.session() as s:
            icons = harness.x11.window_icons(s.desktop.display, s.window)
        self.assertLessEqual({16, 32, 48}, set(icons), f"the sizes are {sorted(icons)}")
        self.assertLessEqual(max(icons), 48, f"the sizes are {sorted(icons)}")
        for size, argb in sorted(icons.items()):
            with self.subTest(f"{size} px is icons/{size}.png"):
                image = images.read(self.ICONS / f"{size}.png")
                self.assertEqual(image.size, (size, size))
                # Qt keeps icons premultiplied by their alpha: compare them so.
                def premultiplied(r, g, b, a):
                    return a, round(r * a / 255), round(g * a / 255), round(b * a / 255)
                differing = 0
                for i, value in enumerate(argb):
                    shown = premultiplied((value >> 16) & 255, (value >> 8) & 255, value & 255,
                                          value >> 24)
                    wanted = premultiplied(*image.getpixel((i % size, i // size)))
                    differing += any(abs(p - q) > 1 for p, q in zip(shown, wanted))
                self.assertEqual(differing, 0, f"{differing} of {size * size} pixels differ")


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), E2ETest))
