"""The program's own texts, as the tests expect to read them, on every
system: read from tests/support/texts.json, which the C++ and the page's
tests read as well."""

import json
import pathlib

_TEXTS = json.loads((pathlib.Path(__file__).resolve().parents[2] / "support/texts.json")
                    .read_text(encoding="utf-8"))

TITLE = _TEXTS["title"]

# The three instructions (Label1 to Label3), each naming the box below it,
# and the Start button's caption.
INSTRUCTIONS = tuple(_TEXTS["instructions"])
START = _TEXTS["start"]

DAY_LABEL = _TEXTS["resultLabels"]["day"]
MONTH_LABEL = _TEXTS["resultLabels"]["month"]
AGE_LABEL = _TEXTS["resultLabels"]["age"]


def result_line(day, month, age):
    """The result line the program shows for three numbers, given as text
    (or as integers, which read the same in every locale)."""
    return f"{DAY_LABEL}{day}{MONTH_LABEL}{month}{AGE_LABEL}{age}"


def error_text(entry):
    """The error box's text for an entry that is not a number, exactly as
    the box holds it on every system: its lines parted by CRs, as read over
    AT-SPI and from a Windows static control alike."""
    before, after = _TEXTS["invalidFloat"]
    return error_box_text(f"{before}{entry}{after}")


def error_box_text(message):
    """The error box's text for a message that ends in its full stop."""
    return "\r".join((message, *_TEXTS["errorBoxTail"]))


def error_caption(program):
    """The error box's caption: the executable's own name, without folder
    and extension."""
    return pathlib.PurePath(program).stem
