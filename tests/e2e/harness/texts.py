"""The program's own texts, as the tests expect to read them."""

TITLE = "Зорбинка"

DAY_LABEL = "   День рождения   "
MONTH_LABEL = "   Месяц    "
AGE_LABEL = "   Ваш возраст   "


def result_line(day, month, age):
    """The result line the program shows for three numbers given as text."""
    return DAY_LABEL + day + MONTH_LABEL + month + AGE_LABEL + age


def error_text(entry):
    """The error box's text for an entry that is not a number, with "\\n"
    line breaks (see normalise_line_breaks)."""
    return (f'"{entry}" is an invalid float.\n\n'
            "Press OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.")


def normalise_line_breaks(text):
    """CR LF, CR and LF all become LF."""
    return text.replace("\r\n", "\n").replace("\r", "\n")
