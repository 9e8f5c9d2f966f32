"""The program's own texts, as the tests expect to read them, on every
system."""

import pathlib

TITLE = "Зорбинка"

# The three instructions (Label1 to Label3), each naming the box below it,
# and the Start button's caption.
INSTRUCTIONS = (
    "От суммы дня рождения и номера месяца отнимите ваш возраст.",
    "От суммы дня рождения и возраста отнимите номер месяца рождения.",
    "От суммы вашего возраста и номера месяца отнимите число дня рождения.",
)
START = "Старт"

DAY_LABEL = "   День рождения   "
MONTH_LABEL = "   Месяц    "
AGE_LABEL = "   Ваш возраст   "


def result_line(day, month, age):
    """The result line the program shows for three numbers, given as text
    (or as integers, which read the same in every locale)."""
    return f"{DAY_LABEL}{day}{MONTH_LABEL}{month}{AGE_LABEL}{age}"


def error_text(entry):
    """The error box's text for an entry that is not a number, exactly as
    the box holds it on every system: its lines parted by CRs, as read over
    AT-SPI and from a Windows static control alike."""
    return error_box_text(f'"{entry}" is an invalid float.')


def error_box_text(message):
    """The error box's text for a message that ends in its full stop."""
    return "\r".join((message, "", "Press OK to ignore and risk data corruption.",
                      "Press Cancel to kill the program."))


def error_caption(program):
    """The error box's caption: the executable's own name, without folder
    and extension."""
    return pathlib.PurePath(program).stem

