#!/usr/bin/python3
"""What a blind user hears: the real program under the real Orca screen
reader, on a private X desktop, driven by keys alone.

    test_screen_reader.py PROGRAM [unittest arguments]

Orca speaks through speech-dispatcher into a file (harness.screen_reader);
what it says is read from its debug output as it says it. The program runs
under ru_RU (LOCPATH from CTest, the make_locales fixture), Orca in English.
A table of steps says, for each key pressed, what must be heard, in order,
and what must not; each step waits for its last utterance, never for a
time. Blanks in what is said are compared as one.
"""

import os
import pathlib
import re
import sys
import unittest
from dataclasses import dataclass, field

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402
from harness import INSTRUCTIONS, START, TITLE, result_line  # noqa: E402
from harness.screen_reader import ScreenReader  # noqa: E402

PROGRAM = None  # set from the command line
RU = "ru_RU.UTF-8"
# What Orca says of a key comes within a second; a busy machine may take
# longer.
STEP_TIMEOUT = 15.0

RESULT = f"notification {result_line('15', '6', '30')}."
BOX = [f"{instruction} text." for instruction in INSTRUCTIONS]
BUTTON = f"{START} push button."


def plain(text):
    """What is said, its runs of blanks as one."""
    return re.sub(r"\s+", " ", text).strip()


@dataclass
class Step:
    name: str              # what the user does, and the rule it checks
    keys: tuple            # then pressed in turn, xdotool's names
    heard: list            # in this order, among what else is said
    not_heard: list = field(default_factory=list)
    before: tuple = ()     # keys pressed first, to get where the step starts
    typed: str = ""        # then typed into the box that has the focus


def steps():
    """The table: each step, what is heard after it and what is not."""
    return [
        Step("start: the window is a frame and its title is read, then the first box",
             (), heard=[f"{TITLE} frame.", BOX[0]], not_heard=[f"{TITLE}."]),
        Step("Tab to box 2", ("Tab",), typed="-9", heard=[BOX[1]]),
        Step("Tab to box 3", ("Tab",), typed="39", heard=[BOX[2]]),
        Step("Tab to Start", ("Tab",), typed="21", heard=[BUTTON]),
        Step("Tab round to box 1: its text is read whole", ("Tab",),
             heard=[BOX[0], "-9 selected."], not_heard=["- selected."]),
        Step("Enter in a box: the result is read out, the focus staying", ("Return",),
             heard=[RESULT]),
        Step("Shift+Tab back to Start", ("shift+Tab",), heard=[BUTTON]),
        Step("Space on Start: the result is read out again", ("space",), heard=[RESULT]),
        Step("Orca+KP_Enter reads the title", ("Insert+KP_Enter",), heard=[TITLE]),
        Step("Enter on text that is not a number: the error box, its text and OK",
             ("Return",), before=("Tab",), typed="abc",
             heard=[f"alert {harness.error_caption(PROGRAM)}.", harness.error_text("abc"),
                    "OK push button."],
             not_heard=[RESULT]),
        Step("OK: back to the box as it was, its text read whole", ("Return",),
             heard=[f"{TITLE} frame.", BOX[0], "abc."], not_heard=["ab.", RESULT]),
    ]


class ScreenReaderTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        harness.require_locale(RU)
        self.reader = ScreenReader(harness.desktop())
        self.reader.start()
        self.addCleanup(self.reader.close)

    def test_what_is_heard_after_each_step(self):
        failed = True
        self.reader.mark()
        try:
            with harness.Session(PROGRAM, locale=RU, timeout=20) as s:
                for number, step in enumerate(steps()):
                    with self.subTest(step=f"{number} {step.name}"):
                        self.run_step(s, step)
                s.close_window()
                self.assertEqual(s.wait_exit(), 0)
            # What Orca said went to the speech server's output, the answer too.
            self.reader.wait_spoken("День рождения")
            failed = not self._outcome.success
        finally:
            if failed and os.environ.get("E2E_ARTIFACTS"):
                self.reader.keep(os.path.join(os.environ["E2E_ARTIFACTS"], "screen-reader"))

    def run_step(self, s, step):
        for key in step.before:
            s.press(key)
        if step.typed:
            boxes = s.boxes()
            box = s.wait_for(lambda: next((i + 1 for i, b in enumerate(boxes)
                                           if s.is_focused(b)), None), "the focus in a box") - 1
            s.type_text(step.typed)
            s.wait_for(lambda: s.box_text(box) == step.typed,
                       f"box {box + 1} to hold {step.typed!r}")
        if step.keys:
            self.reader.mark()
            for key in step.keys:
                s.press(key)
        said = [plain(u) for u in self.reader.wait_heard(step.heard[-1], normalize=plain,
                                                         timeout=STEP_TIMEOUT)]
        expected = [plain(u) for u in step.heard]
        found = 0
        for utterance in said:
            if found < len(expected) and utterance == expected[found]:
                found += 1
        self.assertEqual(found, len(expected), f"heard {said}, expected in order {expected}")
        for unwanted in step.not_heard:
            self.assertNotIn(plain(unwanted), said, f"heard {said}")


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase))
