#!/usr/bin/python3
"""The Wine session a whole test run shares (ctest's fixture "wine"): an Xvfb
with no window manager and a persistent wineserver on it, left running
between the tests (tests/lib/harness/wine.py).

    wine_session.py start ROOT    Xvfb and wineserver, left running
    wine_session.py stop ROOT     ends both
"""

import pathlib
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "lib"))
from harness import wine  # noqa: E402

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit("usage: wine_session.py start|stop ROOT")
    (wine.start_shared if sys.argv[1] == "start" else wine.stop_shared)(sys.argv[2])
