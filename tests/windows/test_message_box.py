#!/usr/bin/python3
"""The end-to-end tools against a standard error box (message_box.exe): the
box is found by its caption and class, its text read from its static control,
and it is answered by a posted click, by a key and by the mouse while its
modal loop runs.

    test_message_box.py --exe message_box.exe --probe probe.exe --wine-root ROOT
"""

import argparse
import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from wine_session import WineSession  # noqa: E402

ARGS = None
CAPTION = "Зорбинка"
TEXT = ('"абв" is an invalid float.\r\rPress OK to ignore and risk data corruption.\r'
        "Press Cancel to kill the program.")
IDOK, IDCANCEL, TEXT_ID = 1, 2, 0xFFFF


class MessageBoxTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(ARGS.wine_root, ARGS.probe, ARGS.artifacts)
        cls.session.open()

    @classmethod
    def tearDownClass(cls):
        cls.session.close_session()

    def show(self):
        """Starts the box; the caption travels as a Cyrillic program argument."""
        self.program = self.session.start(ARGS.exe, CAPTION, timeout=60)
        self.box = self.session.wait_window(CAPTION, window_class="#32770")
        self.by_id = {c["id"]: c for c in self.box["children"]}

    def tearDown(self):
        self.program.kill()

    def test_text_buttons_and_default(self):
        self.show()
        self.assertEqual(self.by_id[TEXT_ID]["class"].lower(), "static")
        self.assertEqual(self.by_id[TEXT_ID]["text"], TEXT)
        self.assertEqual(self.by_id[IDOK]["text"], "OK")
        self.assertEqual(self.by_id[IDCANCEL]["text"], "Cancel")
        self.assertIn("BS_DEFPUSHBUTTON", self.by_id[IDOK]["flags"])
        focused = self.session.focused(self.box)
        self.assertEqual(focused and focused["id"], IDOK)
        self.assertTrue(self.program.running(), "the box is still up")

    def test_answers(self):
        rows = (("posted_click_on_ok", lambda: self.session.click_button(self.by_id[IDOK]), IDOK),
                ("return_key_is_ok", lambda: self.session.key("Return"), IDOK),
                ("escape_key_is_cancel", lambda: self.session.key("Escape"), IDCANCEL),
                ("mouse_on_cancel", lambda: self.click(self.by_id[IDCANCEL]), IDCANCEL))
        for name, answer, code in rows:
            with self.subTest(name):
                self.show()
                answer()
                self.assertEqual(self.program.wait(15), code)
                self.program.kill()

    def click(self, control):
        x, y, width, height = control["rect"]
        self.session.click(x + width // 2, y + height // 2)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, type=pathlib.Path)
    parser.add_argument("--probe", required=True, type=pathlib.Path)
    parser.add_argument("--wine-root", required=True, type=pathlib.Path)
    parser.add_argument("--artifacts", type=pathlib.Path,
                        default=pathlib.Path("message-box-artifacts"))
    ARGS, rest = parser.parse_known_args()
    ARGS.artifacts = ARGS.artifacts.resolve()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
