#!/usr/bin/python3
"""End to end under Wine: the Windows program in a real X window on an Xvfb
with no window manager, driven with the real keyboard and mouse (xdotool) and
read back through the probe.

    test_window_e2e.py --exe project1.exe --box-exe message_box.exe --probe probe.exe
        --wine-root ROOT [--artifacts DIR] [--locale LC_ALL] [unittest arguments]

Without --locale every class but LocaleTest runs (ctest runs each class as
a test of its own), with checks that hold in any locale. With it (e.g. `--locale ru_RU.UTF-8 LocaleTest`) the program and
the probe run under that LC_ALL and LocaleTest checks the result line in
its number format; no other Wine program may start meanwhile (ctest: RUN_SERIAL).
Screenshots and program copies go to DIR.
"""

import pathlib
import shutil
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402
from harness import INSTRUCTIONS, START, error_text, images, result_line, wait_for  # noqa: E402
from harness.wine import BOX_CLASS, BOX_TEXT_ID, IDCANCEL, IDOK  # noqa: E402

ARGS = None
CAPTION = harness.TITLE
# The caption of the system's own box, which the program's boxes are
# compared with (message_box.exe): as the program's.
CAPTION_OF_BOX = "project1"
WINDOW_COLOUR = (181, 249, 243)
FUCHSIA = (255, 0, 255)

# Control, class, text, rectangle in the client area, whether it is a Tab
# stop; in the layout's order, which is the order the controls are made in.
CONTROLS = [
    ("Label1", "Static", INSTRUCTIONS[0], [46, 18, 434, 48], False),
    ("Label2", "Static", INSTRUCTIONS[1], [49, 111, 431, 73], False),
    ("Label3", "Static", INSTRUCTIONS[2], [46, 248, 434, 48], False),
    ("Edit1", "Edit", "", [152, 73, 204, 23], True),
    ("Edit2", "Edit", "", [156, 207, 204, 23], True),
    ("Edit3", "Edit", "", [156, 315, 204, 23], True),
    ("Button1", "Button", START, [176, 352, 161, 46], True),
    ("Label4", "Static", "", [46, 416, 434, 112], False),
]
LABELS = ["Label1", "Label2", "Label3", "Label4"]
# The order in which the system holds them (z-order, which Tab follows): each
# box comes right after the label that names it, as screen readers expect.
Z_ORDER = ["Label1", "Edit1", "Label2", "Edit2", "Label3", "Edit3", "Button1", "Label4"]


def box_text(entry):
    """The error box's text, as its static control holds it."""
    return error_text(entry)


def cut_in_the_middle(entry):
    """The error box's text for an entry that makes its first line longer
    than 17 rows of 80 cells, as the box shortens it: the first 12 rows
    (960 cells) of that line, a line holding "…", the last 4 rows (320
    cells) of it, then the blank line and the two about the buttons."""
    first = '"%s" is an invalid float.' % entry
    return harness.error_box_text(first[:960] + "\r…\r" + first[-320:])


# The result line for entries 1, 2 and 4 (day 1.5, month 2.5, age 3) in each
# locale LocaleTest runs in.
DECIMAL_SEPARATOR = {"ru_RU.UTF-8": ",", "de_DE.UTF-8": ",", "en_US.UTF-8": "."}


def controls_by_name(window):
    """The window's controls named as in CONTROLS. The program numbers its
    controls in the order it makes them; the probe lists them in z-order."""
    children = sorted(window["children"], key=lambda child: child["id"])
    if len(children) != len(CONTROLS):
        raise AssertionError("%d controls, not %d: %s" % (
            len(children), len(CONTROLS), [c["class"] for c in children]))
    return {name: child for (name, *_), child in zip(CONTROLS, children)}


class WindowSession(unittest.TestCase):
    """One session per class; each test starts the program anew."""

    exe = None  # the program's file, when not ARGS.exe

    @classmethod
    def setUpClass(cls):
        cls.session = harness.WineSession(ARGS.wine_root, ARGS.probe,
                                          ARGS.artifacts / cls.__name__, locale=ARGS.locale)
        cls.session.open()

    @classmethod
    def tearDownClass(cls):
        cls.session.close_session()

    def setUp(self):
        # The window of this program, not one that an earlier one left.
        earlier = {window["hwnd"] for window in self.session.windows()}
        self.program = self.session.start(self.exe or ARGS.exe, timeout=120)
        self.window = self.session.wait_window(CAPTION, besides=earlier)
        self.controls = controls_by_name(self.window)

    def tearDown(self):
        if not self.program.running():
            return
        # WM_CLOSE to an error box, where it means Cancel, or else to the window.
        windows = [w for w in self.session.windows() if w["pid"] == self.window["pid"]]
        boxes = [w for w in windows if w["class"] == BOX_CLASS]
        for window in boxes or windows:
            self.session.close(window)
        try:
            self.program.wait(10)
        except Exception:
            self.program.kill()

    # --- reading back ------------------------------------------------------------
    def refreshed(self):
        window = self.session.window(self.window["hwnd"])
        self.assertIsNotNone(window, "the window has gone")
        return controls_by_name(window)

    def texts(self):
        """The boxes' texts and the result line."""
        controls = self.refreshed()
        return {name: controls[name]["text"] for name in ("Edit1", "Edit2", "Edit3", "Label4")}

    def focused_name(self):
        focused = self.session.focused(self.window)
        for name, control in self.controls.items():
            if focused is not None and control["hwnd"] == focused["hwnd"]:
                return name
        return None

    def box(self, caption="project1", timeout=30):
        """The error box, with its controls by id."""
        return self.session.wait_box(caption, timeout)

    def no_box(self, seconds):
        """Whether no dialog box of the program comes up within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(w["class"] == BOX_CLASS and w["pid"] == self.window["pid"]
                   for w in self.session.windows()):
                return False
            time.sleep(0.1)
        return True

    def assertBecomes(self, condition, what, timeout=30):
        """Waits until condition() holds; fails, saying what, when it has not
        within timeout seconds."""
        wait_for(condition, timeout, what)

    # --- acting ------------------------------------------------------------------
    def click(self, control):
        self.session.click_control(control)

    def text_becomes(self, name, text):
        """Waits until a control holds text; fails when it does not."""
        self.assertBecomes(lambda: self.refreshed()[name]["text"] == text,
                           lambda: "%s to hold %r (it holds %r)" % (
                               name, text, self.refreshed()[name]["text"]))

    def fill(self, name, text):
        """Clicks into a box and replaces its text by typing."""
        self.click(self.controls[name])
        self.session.key("End", "shift+Home", "Delete")
        if text:
            self.session.type(text)
        self.text_becomes(name, text)

    def fill_all(self, first, second, third):
        for name, text in zip(("Edit1", "Edit2", "Edit3"), (first, second, third)):
            self.fill(name, text)

    def line_becomes(self, expected, timeout=30):
        """Waits until the result line reads expected; fails when it does not."""
        self.assertBecomes(lambda: self.refreshed()["Label4"]["text"] == expected,
                           lambda: "the result line %r (it is %r)" % (
                               expected, self.refreshed()["Label4"]["text"]), timeout)

    def ends_with_exit_code_0(self, how):
        self.assertEqual(self.program.wait(15), 0, "ended by %s" % how)


class LayoutTest(WindowSession):
    def test_window_frame_and_client_area(self):
        window = self.window
        self.assertEqual(window["class"], "Project1Window", "the program's window, not a twin")
        self.assertEqual(window["rect"][:2], [304, 116], "the frame's top-left corner")
        self.assertEqual(window["client"][2:], [498, 520], "the client area's size")
        for flag in ("WS_CAPTION", "WS_SYSMENU", "WS_THICKFRAME", "WS_MINIMIZEBOX",
                     "WS_MAXIMIZEBOX"):
            with self.subTest(flag=flag):
                self.assertIn(flag, window["flags"])
        self.assertNotIn("WS_MAXIMIZE", window["flags"])

    def test_controls_classes_texts_and_rectangles(self):
        for name, cls, text, rect, _ in CONTROLS:
            control = self.controls[name]
            with self.subTest(control=name):
                self.assertEqual(control["class"].lower(), cls.lower())
                self.assertEqual(control["text"], text)
                self.assertEqual(control["in_client"], rect)
                self.assertTrue(control["visible"])

    def test_tab_stops_z_order_and_default_button(self):
        for name, _, _, _, tab_stop in CONTROLS:
            with self.subTest(control=name):
                self.assertEqual("WS_TABSTOP" in self.controls[name]["flags"], tab_stop)
        by_hwnd = {c["hwnd"]: name for name, c in self.controls.items()}
        self.assertEqual([by_hwnd[c["hwnd"]] for c in self.window["children"]], Z_ORDER)
        self.assertIn("BS_DEFPUSHBUTTON", self.controls["Button1"]["flags"])

    def test_cyrillic_caption_reaches_the_x_window(self):
        x_window = self.session.x_window(CAPTION)
        self.assertIsNotNone(x_window, "no mapped X window named %r" % CAPTION)
        self.assertEqual(harness.x11.window_geometry(self.session.display, x_window)[:2],
                         (304, 116))

    def test_colours_on_the_screen(self):
        picture = self.session.screenshot()
        picture.save(ARGS.artifacts / "window.png")
        client_x, client_y = self.window["client"][:2]
        # The window's colour between the controls, in an empty label and
        # below the result line's text.
        for x, y in ((10, 10), (250, 200), (250, 440), (490, 510)):
            with self.subTest(point=(x, y)):
                self.assertEqual(picture.getpixel((client_x + x, client_y + y)), WINDOW_COLOUR)
        # The Start button's face, within its edges.
        x, y, width, height = self.controls["Button1"]["rect"]
        face = [x + 4, y + 4, width - 8, height - 8]
        self.assertGreater(images.share(picture, FUCHSIA, face), 0.8,
                           "the button's face is fuchsia")
        # The instructions are drawn: dark text on the window's colour.
        for name in ("Label1", "Label2", "Label3"):
            with self.subTest(label=name):
                x, y, width, height = self.controls[name]["rect"]
                self.assertLess(images.share(picture, WINDOW_COLOUR, [x, y, width, height]), 0.97)


class KeyboardTest(WindowSession):
    def focus_becomes(self, name):
        self.assertBecomes(lambda: self.focused_name() == name,
                           lambda: "the focus in %s (it is in %s)" % (name, self.focused_name()))

    def test_focus_starts_in_the_first_box(self):
        self.focus_becomes("Edit1")

    def test_tab_and_shift_tab_order(self):
        self.focus_becomes("Edit1")
        for key, expected in (("Tab", "Edit2"), ("Tab", "Edit3"), ("Tab", "Button1"),
                              ("Tab", "Edit1"), ("shift+Tab", "Button1"),
                              ("shift+Tab", "Edit3"), ("shift+Tab", "Edit2"),
                              ("shift+Tab", "Edit1")):
            with self.subTest(key=key, expected=expected):
                self.session.key(key)
                self.focus_becomes(expected)

    def test_typed_text_arrives_as_typed(self):
        self.session.type("-9 12,5 абв")
        self.text_becomes("Edit1", "-9 12,5 абв")

    def test_enter_in_a_box_presses_start(self):
        # Before each row the third box gets a new entry, so that each press
        # shows a new result line: with -9 and 39 before it, the entry n
        # gives day 15, month (n - 9) / 2 and age (n + 39) / 2.
        self.fill_all("-9", "39", "")
        rows = (("return_in_the_first_box", "Edit1", "Return", 21),
                ("keypad_enter_in_the_second_box", "Edit2", "KP_Enter", 23),
                ("return_in_the_third_box", "Edit3", "Return", 25),
                ("keypad_enter_in_the_third_box", "Edit3", "KP_Enter", 27))
        for row, box, key, n in rows:
            with self.subTest(row):
                self.fill("Edit3", str(n))
                if box != "Edit3":
                    self.click(self.controls[box])
                self.session.key(key)
                self.line_becomes(result_line(15, (n - 9) // 2, (n + 39) // 2))

    def test_modified_enter_does_nothing_and_the_box_keeps_the_keyboard(self):
        # A press would bring up the error box: the second box is empty.
        # Each key is followed by a digit typed into the same box.
        self.click(self.controls["Edit1"])
        self.session.type("1")
        typed = "1"
        for digit, key in enumerate(("shift+Return", "ctrl+Return", "alt+Return",
                                     "shift+KP_Enter", "ctrl+KP_Enter", "alt+KP_Enter"), 2):
            with self.subTest(key):
                self.session.key(key)
                self.session.type(str(digit))
                typed += str(digit)
                self.text_becomes("Edit1", typed)
        self.assertTrue(self.no_box(0.5), "a modified Enter pressed Start")
        self.assertEqual(self.refreshed()["Label4"]["text"], "")

    def test_one_enter_is_one_press(self):
        # Each press of Start with a text that is not a number brings up one
        # error box: a second press would bring up a second one after OK.
        self.fill("Edit1", "abc")
        for key in ("Return", "KP_Enter"):
            with self.subTest(key):
                self.session.key(key)
                _, by_id = self.box()
                self.session.click_button(by_id[IDOK])
                self.assertTrue(self.no_box(1.0), "a second box came up after %s" % key)
        self.assertTrue(self.program.running())


class ReckoningTest(WindowSession):
    def test_day_month_and_age_by_enter(self):
        self.fill_all("-9", "39", "21")
        self.session.key("Return")
        self.line_becomes(result_line(15, 6, 30))

    def test_mouse_click_on_start_and_the_same_again(self):
        self.fill_all("0", "0", "0")
        for press in ("first", "second"):
            with self.subTest(press):
                self.click(self.controls["Button1"])
                self.line_becomes(result_line(0, 0, 0))
        self.fill_all("-9", "-1", "-3")
        self.click(self.controls["Button1"])
        self.line_becomes(result_line(-5, -6, -2))

    def test_labels_read_on_the_window_colour(self):
        # On a screenshot after a reckoning, as on Linux: the window's own
        # colour behind each instruction and the result line, and their ink
        # against it at 7:1 or better (WCAG AAA).
        self.fill_all("-9", "39", "21")
        self.session.key("Return")
        self.line_becomes(result_line(15, 6, 30))
        picture = self.session.screenshot()
        picture.save(ARGS.artifacts / "reckoned.png")
        # The result line's rectangle runs past the client area's bottom edge.
        client = self.window["client"]
        for name in LABELS:
            with self.subTest(label=name):
                box = images.clip(self.controls[name]["rect"], client)
                self.assertEqual(images.most_common(picture, box), WINDOW_COLOUR,
                                 "the window's colour behind %s" % name)
                ratio, ink = images.ink_contrast(picture, box, WINDOW_COLOUR, min_ink=200)
                self.assertGreaterEqual(ratio, 7.0, "%s: its ink at %.2f:1 against the window "
                                                    "(%d ink pixels)" % (name, ratio, ink))


class ErrorBoxTest(WindowSession):
    def show_box(self, second="abc"):
        """Entries -9 and 21 around `second`; Start; the box that comes up."""
        self.fill_all("-9", second, "21")
        self.session.key("Return")
        return self.box()

    def test_caption_text_buttons_and_default(self):
        box, by_id = self.show_box()
        self.assertEqual(box["text"], "project1", "the executable's base name")
        self.assertEqual(by_id[BOX_TEXT_ID]["class"].lower(), "static")
        self.assertEqual(by_id[BOX_TEXT_ID]["text"], box_text("abc"))
        self.assertEqual(by_id[IDOK]["text"], "&OK")
        self.assertEqual(by_id[IDCANCEL]["text"], "Cancel")
        self.assertIn("BS_DEFPUSHBUTTON", by_id[IDOK]["flags"])
        focused = self.session.focused(box)
        self.assertEqual(focused and focused["id"], IDOK)
        self.assertEqual(box["pid"], self.window["pid"])
        self.assertEqual(len([c for c in box["children"] if c["class"] == "Button"]), 2)

    def system_box_size(self, text):
        """The size of the system's own error box for a text (message_box.exe,
        MessageBoxW with no hook), captioned as the program's."""
        program = self.session.start(ARGS.box_exe, CAPTION_OF_BOX, text, timeout=60)
        try:
            box, by_id = self.box(CAPTION_OF_BOX, timeout=30)
            self.assertEqual(by_id[BOX_TEXT_ID]["text"], text, "the system's box's text")
            self.session.click_button(by_id[IDCANCEL])
            self.assertEqual(program.wait(15), IDCANCEL)
            return box["rect"][2:]
        finally:
            program.kill()

    def test_the_box_holds_the_message_exactly_and_fits_the_screen(self):
        # Rows: what the first box holds, the text the error box holds for
        # it, character for character, and whether the box is the one the
        # system makes for that text. Up to 20 rows of 80 cells the text is
        # the message itself: the first line of the message of 1337
        # characters takes 17 full rows, the blank line and the two about the
        # buttons the other three. Past the limit the text keeps its first 12
        # rows and its last 7, with a line holding "…" between. The system's
        # box breaks lines at blanks only, and one unbroken word would make
        # it as wide as the word: the program breaks that word inside,
        # drawn only, its text control's text the same. Every box is on the
        # screen, its text above its buttons, all inside it.
        words = "xxxxxxxxx " * 160  # 1600 cells
        at_limit = words[:1337]
        rows = (("tab_inside_as_the_system_makes_it", "a\tb", box_text("a\tb"), True),
                ("79_cells_as_the_system_makes_it", "x" * 79, box_text("x" * 79), True),
                ("control_character_as_the_system_makes_it", "\x01", box_text("\x01"), True),
                ("20_full_rows_of_words_at_the_limit_as_the_system_makes_it", at_limit,
                 box_text(at_limit), True),
                ("1600_cells_of_words_cut_in_the_middle_as_the_system_makes_it", words,
                 cut_in_the_middle(words), True),
                ("20_full_rows_of_one_word_at_the_limit_broken_on_the_screen", "x" * 1337,
                 box_text("x" * 1337), False),
                ("1600_cells_of_one_word_cut_in_the_middle_broken_on_the_screen", "x" * 1600,
                 cut_in_the_middle("x" * 1600), False))
        width, height = map(int, self.session.xdotool("getdisplaygeometry").split())
        for row, entry, expected, as_the_system in rows:
            with self.subTest(row):
                self.assertTrue(self.session.set_text(self.controls["Edit1"], entry))
                self.text_becomes("Edit1", entry)
                self.click(self.controls["Edit1"])
                self.session.key("Return")
                box, by_id = self.box()
                self.session.click_button(by_id[IDOK])
                self.assertBecomes(lambda: self.session.window(box["hwnd"]) is None,
                                   "the box to go")
                text = by_id[BOX_TEXT_ID]
                self.assertEqual(text["text"], expected)
                x, y, w, h = box["rect"]
                print("%s: box %dx%d at %d,%d, its text %dx%d, on a screen of %dx%d" % (
                    row, w, h, x, y, *text["rect"][2:], width, height))
                self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                                "the box at %s, off the screen" % box["rect"])
                for name, control in (("its text", text), ("OK", by_id[IDOK]),
                                      ("Cancel", by_id[IDCANCEL])):
                    left, top, cw, ch = control["rect"]
                    self.assertTrue(left >= x and top >= y and left + cw <= x + w and
                                    top + ch <= y + h,
                                    "%s at %s, outside the box at %s" % (
                                        name, control["rect"], box["rect"]))
                text_bottom = text["rect"][1] + text["rect"][3]
                for name in ("OK", "Cancel"):
                    top = by_id[IDOK if name == "OK" else IDCANCEL]["rect"][1]
                    self.assertGreaterEqual(top, text_bottom, "%s under the text" % name)
                if as_the_system:
                    self.assertEqual(self.system_box_size(expected), [w, h],
                                     "the size of the system's own box for the text")

    def test_ok_keeps_the_window_as_it_was_and_a_corrected_entry_works(self):
        self.fill_all("-9", "39", "21")
        self.session.key("Return")
        self.line_becomes(result_line(15, 6, 30))
        self.fill("Edit2", "4,1.5")  # invalid in every locale: both separators
        before = self.texts()
        self.session.key("Return")
        box, by_id = self.box()
        self.assertEqual(by_id[BOX_TEXT_ID]["text"], box_text("4,1.5"))
        self.session.key("Return")  # the default button: OK
        self.assertBecomes(lambda: self.session.window(box["hwnd"]) is None, "the box to go")
        self.assertEqual(self.texts(), before, "the boxes and the result line")
        self.fill("Edit2", "41")
        self.session.key("Return")
        self.line_becomes(result_line(16, 6, 31))

    def test_every_answer_but_ok_ends_the_program(self):
        rows = (("escape_key", lambda by_id: self.session.key("Escape")),
                ("mouse_on_cancel", lambda by_id: self.click(by_id[IDCANCEL])),
                ("posted_click_on_cancel",
                 lambda by_id: self.session.click_button(by_id[IDCANCEL])))
        for i, (row, answer) in enumerate(rows):
            with self.subTest(row):
                if i:  # a program of its own for each answer
                    self.tearDown()
                    self.setUp()
                _, by_id = self.show_box()
                answer(by_id)
                self.ends_with_exit_code_0(row)


class RenamedProgramTest(WindowSession):
    @classmethod
    def setUpClass(cls):
        folder = ARGS.artifacts / "renamed"
        folder.mkdir(parents=True, exist_ok=True)
        cls.exe = folder / "zorbinka.exe"
        shutil.copyfile(ARGS.exe, cls.exe)
        super().setUpClass()

    def test_the_box_is_captioned_with_the_new_name(self):
        self.fill("Edit1", "x")
        self.session.key("Return")
        box, _ = self.box("zorbinka")
        self.assertEqual(box["pid"], self.window["pid"])
        self.session.key("Escape")
        self.ends_with_exit_code_0("Esc")


class ClosingTest(WindowSession):
    def test_alt_f4(self):
        self.session.key("alt+F4")
        self.ends_with_exit_code_0("Alt+F4")

    def test_close_button_of_the_caption(self):
        x, y, width, _ = self.window["rect"]
        self.session.click(x + width - 12, y + 12)
        self.ends_with_exit_code_0("the caption's close button")

    def test_wm_close(self):
        self.assertTrue(self.session.close(self.window))
        self.ends_with_exit_code_0("WM_CLOSE")

    def test_wm_close_after_a_result(self):
        self.fill_all("1", "1", "1")
        self.session.key("Return")
        self.line_becomes(result_line(1, 1, 1))
        self.assertTrue(self.session.close(self.window))
        self.ends_with_exit_code_0("WM_CLOSE")


class LocaleTest(WindowSession):
    """Runs only with --locale: the program's number format is the user's."""

    @classmethod
    def setUpClass(cls):
        if ARGS.locale is None:
            raise unittest.SkipTest("needs --locale")
        super().setUpClass()

    def test_result_line_in_the_regional_format(self):
        separator = DECIMAL_SEPARATOR[ARGS.locale]
        self.fill_all("1", "2", "4")
        self.session.key("Return")
        expected = result_line("1%s5" % separator, "2%s5" % separator, 3)
        self.line_becomes(expected)

    def test_error_box_buttons_keep_their_names(self):
        self.fill("Edit1", "x")
        self.session.key("Return")
        _, by_id = self.box()
        self.assertEqual((by_id[IDOK]["text"], by_id[IDCANCEL]["text"]), ("&OK", "Cancel"))
        self.session.key("Escape")
        self.ends_with_exit_code_0("Esc")


def arguments(parser):
    parser.add_argument("--exe", required=True, type=harness.existing_path)
    parser.add_argument("--box-exe", required=True, type=harness.existing_path,
                        help="message_box.exe: the system's own error box for a text")
    harness.wine.add_arguments(parser, artifacts="program")
    parser.add_argument("--locale", choices=sorted(DECIMAL_SEPARATOR))


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), WindowSession, arguments))
