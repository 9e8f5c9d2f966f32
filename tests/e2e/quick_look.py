#!/usr/bin/python3
"""quick_look.py PROGRAM [LOCALE]: starts the program on a private X
desktop, prints its widgets and saves a screenshot as harness-screenshot.png
in the current folder."""

import pathlib
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
import harness  # noqa: E402

if __name__ == "__main__":
    sys.exit(harness.runner.quick_look(sys.argv))
