#!/usr/bin/python3
"""End to end under Wine: a Windows build of the main window in a real X window
on a private Xvfb with no window manager, driven with the real keyboard and
mouse (xdotool) and read back through the inspector.

    test_window_e2e.py --exe WINDOW.exe --inspector inspector.exe --wine-root ROOT
        [--artifacts DIR] [unittest arguments]

The checks hold for any build of the main window: the bare Win32 twin of the
start-up benchmark now, the program later. Screenshots go to DIR.
"""

import argparse
import pathlib
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from wine_session import WineSession  # noqa: E402

ARGS = None
CAPTION = "Зорбинка"
WINDOW_COLOUR = (181, 249, 243)
FUCHSIA = (255, 0, 255)

# Control, class, text, rectangle in the client area, whether it is a Tab stop.
CONTROLS = [
    ("Label1", "Static", "От суммы дня рождения и номера месяца отнимите ваш возраст.",
     [46, 18, 434, 48], False),
    ("Label2", "Static", "От суммы дня рождения и возраста отнимите номер месяца рождения.",
     [49, 111, 431, 73], False),
    ("Label3", "Static", "От суммы вашего возраста и номера месяца отнимите число дня рождения.",
     [46, 248, 434, 48], False),
    ("Edit1", "Edit", "", [152, 73, 204, 23], True),
    ("Edit2", "Edit", "", [156, 207, 204, 23], True),
    ("Edit3", "Edit", "", [156, 315, 204, 23], True),
    ("Button1", "Button", "Старт", [176, 352, 161, 46], True),
    ("Label4", "Static", "", [46, 416, 434, 112], False),
]


def controls_by_name(window):
    """The window's controls in creation order, named as in CONTROLS."""
    children = window["children"]
    if len(children) != len(CONTROLS):
        raise AssertionError("%d controls, not %d: %s" % (
            len(children), len(CONTROLS), [c["class"] for c in children]))
    return {name: child for (name, *_), child in zip(CONTROLS, children)}


class WindowSession(unittest.TestCase):
    """One session per class; each test starts the window anew."""

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(ARGS.wine_root, ARGS.inspector, ARGS.artifacts / cls.__name__)
        cls.session.open()

    @classmethod
    def tearDownClass(cls):
        cls.session.close_session()

    def setUp(self):
        self.program = self.session.start(ARGS.exe, timeout=60)
        self.window = self.session.wait_window(CAPTION)
        self.controls = controls_by_name(self.window)

    def tearDown(self):
        if self.program.running():
            self.session.close(self.window)
            try:
                self.program.wait(10)
            except Exception:
                self.program.kill()

    def refreshed(self):
        window = self.session.window(self.window["hwnd"])
        self.assertIsNotNone(window, "the window has gone")
        return controls_by_name(window)

    def focused_name(self):
        focused = self.session.focused(self.window)
        for name, control in self.controls.items():
            if focused is not None and control["hwnd"] == focused["hwnd"]:
                return name
        return None

    def wait_for(self, condition, timeout=5):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True


class LayoutTest(WindowSession):
    def test_window_frame_and_client_area(self):
        window = self.window
        self.assertEqual(window["rect"][:2], [304, 116], "the frame's top-left corner")
        self.assertEqual(window["client"][2:], [498, 520], "the client area's size")
        for flag in ("WS_CAPTION", "WS_SYSMENU", "WS_THICKFRAME", "WS_MINIMIZEBOX",
                     "WS_MAXIMIZEBOX"):
            with self.subTest(flag=flag):
                self.assertIn(flag, window["flags"])

    def test_controls_classes_texts_and_rectangles(self):
        for (name, cls, text, rect, _), control in zip(CONTROLS, self.window["children"]):
            with self.subTest(control=name):
                self.assertEqual(control["class"].lower(), cls.lower())
                self.assertEqual(control["text"], text)
                self.assertEqual(control["in_client"], rect)
                self.assertTrue(control["visible"])

    def test_tab_stops_and_default_button(self):
        for name, _, _, _, tab_stop in CONTROLS:
            with self.subTest(control=name):
                self.assertEqual("WS_TABSTOP" in self.controls[name]["flags"], tab_stop)
        self.assertIn("BS_DEFPUSHBUTTON", self.controls["Button1"]["flags"])

    def test_cyrillic_caption_reaches_the_x_window(self):
        x_window = self.session.x_window(CAPTION)
        self.assertIsNotNone(x_window, "no mapped X window named %r" % CAPTION)
        geometry = x_window.get_geometry()
        self.assertEqual((geometry.x, geometry.y), (304, 116))

    def test_colours_on_the_screen(self):
        picture = self.session.screenshot()
        picture.save_png(ARGS.artifacts / "window.png")
        client_x, client_y = self.window["client"][:2]
        # The window's colour between the controls and below the result line's text.
        for x, y in ((10, 10), (250, 200), (490, 510)):
            with self.subTest(point=(x, y)):
                self.assertEqual(picture.pixel(client_x + x, client_y + y), WINDOW_COLOUR)
        # The Start button's face, within its edges.
        x, y, width, height = self.controls["Button1"]["rect"]
        face = [x + 4, y + 4, width - 8, height - 8]
        self.assertGreater(picture.share(FUCHSIA, face), 0.8, "the button's face is fuchsia")
        # The labels are drawn: dark text on the window's colour.
        x, y, width, height = self.controls["Label1"]["rect"]
        self.assertLess(picture.share(WINDOW_COLOUR, [x, y, width, height]), 0.97)


class KeyboardTest(WindowSession):
    def test_focus_starts_in_the_first_box(self):
        self.assertTrue(self.wait_for(lambda: self.focused_name() == "Edit1"),
                        "focus is in %s" % self.focused_name())

    def test_tab_and_shift_tab_order(self):
        self.assertTrue(self.wait_for(lambda: self.focused_name() == "Edit1"))
        for key, expected in (("Tab", "Edit2"), ("Tab", "Edit3"), ("Tab", "Button1"),
                              ("Tab", "Edit1"), ("shift+Tab", "Button1"),
                              ("shift+Tab", "Edit3")):
            with self.subTest(key=key, expected=expected):
                self.session.key(key)
                self.assertTrue(self.wait_for(lambda: self.focused_name() == expected),
                                "after %s the focus is in %s" % (key, self.focused_name()))

    def test_typed_text_arrives_as_typed(self):
        self.session.type("-9 12,5 абв")
        self.assertTrue(self.wait_for(
            lambda: self.refreshed()["Edit1"]["text"] == "-9 12,5 абв"),
            "the first box holds %r" % self.refreshed()["Edit1"]["text"])

    def test_enter_presses_the_default_button_and_modified_enter_does_not(self):
        presses = 0
        for key, presses_start in (("shift+Return", False), ("ctrl+Return", False),
                                   ("Return", True), ("Tab", False), ("Return", True)):
            with self.subTest(key=key):
                self.session.key(key)
                presses += presses_start
                expected = "Старт %d" % presses if presses else ""
                self.wait_for(lambda: self.refreshed()["Label4"]["text"] == expected, 1)
                self.assertEqual(self.refreshed()["Label4"]["text"], expected)

    def test_mouse_click_on_the_button(self):
        x, y, width, height = self.controls["Button1"]["rect"]
        self.session.click(x + width // 2, y + height // 2)
        self.assertTrue(self.wait_for(
            lambda: self.refreshed()["Label4"]["text"] == "Старт 1"))


class ClosingTest(WindowSession):
    def closes_with_exit_code_0(self, how):
        self.assertEqual(self.program.wait(15), 0, "closed by %s" % how)

    def test_alt_f4(self):
        self.session.key("alt+F4")
        self.closes_with_exit_code_0("Alt+F4")

    def test_close_button_of_the_caption(self):
        x, y, width, _ = self.window["rect"]
        self.session.click(x + width - 12, y + 12)
        self.closes_with_exit_code_0("the caption's close button")

    def test_wm_close(self):
        self.assertTrue(self.session.close(self.window))
        self.closes_with_exit_code_0("WM_CLOSE")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, type=pathlib.Path)
    parser.add_argument("--inspector", required=True, type=pathlib.Path)
    parser.add_argument("--wine-root", required=True, type=pathlib.Path)
    parser.add_argument("--artifacts", type=pathlib.Path,
                        default=pathlib.Path("windows-e2e-artifacts"))
    ARGS, rest = parser.parse_known_args()
    ARGS.artifacts = ARGS.artifacts.resolve()
    ARGS.artifacts.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
