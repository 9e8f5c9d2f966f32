#!/usr/bin/python3
"""The program at 96, 144 and 192 DPI under Wine: the window is the designed
one at 1, 1.5 and 2 times its size, and no text is cut off.

    test_dpi.py --exe project1.exe --probe probe.exe --wine-root ROOT
        [--artifacts DIR] [unittest arguments]

Each DPI is a row of its own: a Wine session of its own on ROOT (a prefix
apart from the other Windows tests', since the DPI is the user's setting in
its registry, LogPixels of HKCU\\Control Panel\\Desktop) and an X screen as
large as a 192-DPI monitor, so that the window fits on it at twice its size.
Each row's figures are printed as one line of a table.
"""

import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import images  # noqa: E402
from test_window_e2e import CONTROLS, WINDOW_COLOUR, controls_by_name  # noqa: E402

ARGS = None
SCREEN = "2560x2048x24"
CLIENT = (498, 520)
POSITION = (304, 116)
WHITE = (255, 255, 255)
# Capitals and letters that reach below the line, typed into each box
# (Latin: xdotool types other letters by remapping a key each time, and a
# program may miss one).
TYPED = "Qgjpy Wq"
DPIS = (96, 144, 192)


def scaled(values, scale):
    return [round(v * scale) for v in values]


def white_rows(picture, rect):
    """(first, last) row of a box's white face, on the screen: down the column
    near its right edge, where no text reaches."""
    x, y, width, height = rect
    column = x + width - 6
    rows = [row for row in range(y, y + height) if picture.getpixel((column, row))[:3] == WHITE]
    return (rows[0], rows[-1]) if rows else None


class DpiTest(unittest.TestCase):
    def row(self, dpi):
        """The program started at dpi; what it shows, measured."""
        workdir = ARGS.artifacts / str(dpi)
        with harness.WineSession(ARGS.wine_root, ARGS.probe, workdir, screen=SCREEN) as session:
            setting = session.start("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                    "/t", "REG_DWORD", "/d", dpi, "/f", timeout=60)
            self.assertEqual(setting.wait(60), 0, setting.log())
            program = session.start(ARGS.exe, timeout=120)
            window = session.wait_window(harness.TITLE)
            controls = controls_by_name(window)
            for name in ("Edit1", "Edit2", "Edit3"):
                session.click_control(controls[name])
                session.type(TYPED)
                def holds(name=name):
                    return controls_by_name(session.window(window["hwnd"]))[name]["text"]
                harness.wait_for(lambda: holds() == TYPED, 30,
                                 lambda: "%s to hold %r, not %r" % (name, TYPED, holds()))
            # The text measured without the caret, which blinks and reaches
            # above and below it: the focus goes on to the button by Tab. The
            # box takes its caret away as it loses the focus, before the
            # button draws itself focused; a screen that shows the button so
            # shows the box without its caret.
            button = controls["Button1"]
            unfocused = session.screenshot(button["rect"]).tobytes()
            session.key("Tab")
            def moved():
                return (session.focused(window) or {}).get("hwnd") == button["hwnd"] and \
                    session.caret(window) is None
            harness.wait_for(moved, 30, "the focus on the button and no caret")
            harness.wait_for(lambda: session.screenshot(button["rect"]).tobytes() != unfocused,
                             30, "the button drawn with the focus")
            window = session.window(window["hwnd"])
            picture = session.screenshot()
            picture.save(workdir / "window.png")
            session.close(window)
            self.assertEqual(program.wait(15), 0)
        return window, picture

    def test_the_window_at_each_dpi(self):
        table = ["dpi  client     frame at   Edit1 (in client)   label ink  box ink/face"]
        ink_at_96 = {}
        for dpi in DPIS:
            scale = dpi / 96
            with self.subTest(dpi=dpi):
                window, picture = self.row(dpi)
                controls = controls_by_name(window)
                self.assertEqual(window["client"][2:], scaled(CLIENT, scale), "the client area")
                self.assertEqual(window["rect"][:2], scaled(POSITION, scale), "the frame's corner")
                for name, _, _, rect, _ in CONTROLS:
                    with self.subTest(dpi=dpi, control=name):
                        shown = controls[name]["in_client"]
                        for got, want in zip(shown, rect):
                            self.assertLessEqual(abs(got - want * scale), 1,
                                                 "%s at %s, not %s x %.1f" % (name, shown, rect,
                                                                             scale))
                client = window["client"]
                # An instruction's text ends above its rectangle's bottom edge.
                label_ink = {}
                for name in ("Label1", "Label2", "Label3"):
                    with self.subTest(dpi=dpi, label=name):
                        box = images.clip(controls[name]["rect"], client)
                        rows = images.ink_rows(picture, box, WINDOW_COLOUR)
                        self.assertIsNotNone(rows, "%s shows no text" % name)
                        self.assertLess(rows[1], box[3] - 1, "%s's text cut off" % name)
                        label_ink[name] = rows[1] - rows[0] + 1
                # The text typed into a box, descenders and all, has white of
                # the box's face above and below it.
                box_ink = {}
                for name in ("Edit1", "Edit2", "Edit3"):
                    with self.subTest(dpi=dpi, box=name):
                        rect = controls[name]["rect"]
                        face = white_rows(picture, rect)
                        self.assertIsNotNone(face, "%s has no white face" % name)
                        rows = images.ink_rows(picture, rect, WHITE, threshold=300)
                        self.assertIsNotNone(rows, "%s shows no text" % name)
                        first, last = rect[1] + rows[0], rect[1] + rows[1]
                        self.assertGreater(first, face[0], "%s: its text cut at the top" % name)
                        self.assertLess(last, face[1], "%s: its text cut at the bottom" % name)
                        box_ink[name] = (last - first + 1, face[1] - face[0] + 1)
                # The text grows with the window: its ink as high as at 96 DPI
                # times the scale, within rounding and hinting.
                heights = dict(label_ink, **{n: ink for n, (ink, _) in box_ink.items()})
                if dpi == 96:
                    ink_at_96 = heights
                for name, height in heights.items():
                    if name in ink_at_96 and dpi != 96:
                        at_96 = ink_at_96[name]
                        with self.subTest(dpi=dpi, grows=name):
                            self.assertLessEqual(abs(height - at_96 * scale),
                                                 2 + 0.1 * at_96 * scale,
                                                 "%s's text %d px high, at 96 DPI %d" % (
                                                     name, height, at_96))
                table.append("%-4d %-10s %-10s %-19s %-10s %s" % (
                    dpi, "%dx%d" % tuple(window["client"][2:]), "%d,%d" % tuple(window["rect"][:2]),
                    controls["Edit1"]["in_client"], label_ink.get("Label1", "-"),
                    "%s/%s" % box_ink.get("Edit1", ("-", "-"))))
        print("\n" + "\n".join(table))


def arguments(parser):
    parser.add_argument("--exe", required=True, type=harness.existing_path)
    harness.wine.add_arguments(parser, artifacts="dpi")


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase, arguments))
