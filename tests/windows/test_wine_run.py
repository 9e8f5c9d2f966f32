#!/usr/bin/python3
"""scripts/wine-run.sh, the cross build's emulator: exit codes, the time limit
and the home folder.

    test_wine_run.py --probe probe.exe --window WINDOW.exe --wine-root ROOT
        [--artifacts DIR] [unittest arguments]

WINDOW.exe CAPTION shows a window with that caption and does not end by
itself (message_box.exe, waiting for an answer).
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402
from harness.wine import SCRIPTS  # noqa: E402

ARGS = None
WINE_RUN = SCRIPTS / "wine-run.sh"
CAPTION = harness.TITLE


def wine_run(*args, env=None):
    return subprocess.run([WINE_RUN, *map(str, args)], env=dict(os.environ, **(env or {})),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)


class WineRunTest(unittest.TestCase):
    def test_exit_code_and_output_of_the_program(self):
        with tempfile.TemporaryDirectory() as work:
            report = pathlib.Path(work) / "report.json"
            rows = (("usage_error", [], 1, b"usage: probe"),
                    ("no_such_window", [report, "close", "0x7"], 2, b"no such window"),
                    ("success", [report, "list"], 0, b""))
            for name, args, code, stderr in rows:
                with self.subTest(name):
                    out = wine_run(ARGS.probe, *args)
                    self.assertEqual(out.returncode, code, out.stderr)
                    self.assertIn(stderr, out.stderr)
            self.assertTrue(report.read_text("utf-8").startswith('{"windows": ['))

    def test_the_home_folder_is_untouched(self):
        with tempfile.TemporaryDirectory() as home:
            out = wine_run(ARGS.probe, pathlib.Path(home) / "report.json", "list",
                           env={"HOME": home})
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertEqual(sorted(os.listdir(home)), ["report.json"])

    def test_a_program_that_does_not_end_is_ended_at_the_time_limit(self):
        # Exit code 124 says that the program still ran when its 3 s were
        # up. Whether its window was up by then is Wine's start-up time on
        # a loaded machine, and no business of the limit: not waited for.
        with harness.WineSession(ARGS.wine_root, ARGS.probe, ARGS.artifacts) as session:
            started = time.monotonic()
            program = session.start(ARGS.window, CAPTION, timeout=3)
            self.assertEqual(program.wait(60), 124)
            # Not before its limit, nor at the default one (120 s).
            self.assertGreaterEqual(time.monotonic() - started, 3)
            self.assertIn("ran out of time", program.log())
            harness.wait_for(lambda: session.x_window(CAPTION) is None, 5,
                             "no window of it left")


def arguments(parser):
    parser.add_argument("--window", required=True, type=harness.existing_path)
    harness.wine.add_arguments(parser, artifacts="wine_run")


if __name__ == "__main__":
    sys.exit(harness.run_suite(globals(), unittest.TestCase, arguments))
