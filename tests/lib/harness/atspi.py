"""The accessibility bus (AT-SPI, through python3-pyatspi): binding this
process's client to a desktop's bus, and reading and driving the program's
widgets there. None of it depends on the display server.

This process runs no GLib main loop, so AT-SPI caching is switched off:
every read goes to the program."""

import os
import warnings

from .texts import TITLE
from .waiting import HarnessError, wait_for

_bound_to = None


def quiet_library_warnings():
    """Hides the deprecation warnings that pyatspi's own calls raise. Call
    it where warnings are reset, e.g. in a unittest setUp; Session.start does."""
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    warnings.filterwarnings("ignore", category=ImportWarning)


def bind(desk):
    """The pyatspi module, talking to desk's accessibility bus. The client
    library binds itself to one bus for the life of the process: a second
    desktop cannot be bound."""
    global _bound_to
    if _bound_to is None:
        for key, value in desk.env().items():
            if value:
                os.environ[key] = value
            else:
                os.environ.pop(key, None)
        _bound_to = desk
    elif _bound_to is not desk:
        raise HarnessError("the accessibility client is bound to another desktop "
                           "of this process")
    import pyatspi  # on first import, binds to the bus that the environment names
    return pyatspi


def set_timeouts(timeout):
    """How long one call to the program over AT-SPI may take, from a
    session's time-out in seconds."""
    from gi.repository import Atspi
    Atspi.set_timeout(int(max(5.0, timeout / 2) * 1000), int(timeout * 3000))


def walk(accessible):
    """Every accessible below accessible, depth first."""
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from walk(child)


def role(name):
    """A pyatspi role or state constant by its name, e.g. 'ROLE_LABEL'."""
    import pyatspi
    return getattr(pyatspi, name)


def find_main_window(pids):
    """(application, window) of the program's main window among the
    applications on the bus whose process is in pids, or None."""
    import pyatspi
    screen = pyatspi.Registry.getDesktop(0)
    # Cached lists never learn of new applications or windows.
    screen.set_cache_mask(0)
    screen.clear_cache()
    for app in screen:
        try:
            if app is None or app.get_process_id() not in pids:
                continue
            app.set_cache_mask(0)
            app.clear_cache()
            for window in app:
                if window is not None and window.name == TITLE and window.childCount >= 8:
                    return app, window
        except Exception:  # noqa: BLE001 - an application that went away
            continue
    return None


class AccessibleProgram:
    """The program's widgets read over AT-SPI, for a session that sets
    self.app and self.frame (its application and main window) and has
    wait_for(condition, what, timeout), is_running() and timeout."""

    app = None
    frame = None

    def _children(self, *role_names):
        roles = [role(name) for name in role_names]
        return [c for c in self.frame if c is not None and c.getRole() in roles]

    def labels(self):
        """The four labels of the main window, Label1 to Label4: the
        instructions, and the result line, which is a notification (read
        out as it is shown anew)."""
        return self._children("ROLE_LABEL", "ROLE_NOTIFICATION")

    def boxes(self):
        """The three input boxes, Edit1 to Edit3."""
        return self._children("ROLE_TEXT")

    def start_button(self):
        return self._children("ROLE_PUSH_BUTTON")[0]

    def extents(self, accessible):
        """(x, y, width, height) of a widget on the screen."""
        import pyatspi
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def is_focused(self, accessible):
        return accessible.getState().contains(role("STATE_FOCUSED"))

    def box_text(self, index):
        return self.boxes()[index].queryText().getText(0, -1)

    def result_text(self):
        """The text of the result line, Label4."""
        return self.labels()[3].name

    def wait_result(self, expected, timeout=None):
        """Waits until the result line reads expected."""
        self.wait_for(lambda: self.result_text() == expected,
                      lambda: f"the result line {expected!r} (it reads {self.result_text()!r})",
                      timeout)

    def set_box_text(self, index, text):
        """Puts text in a box over AT-SPI, without typing (for long texts)."""
        self.boxes()[index].queryEditableText().setTextContents(text)
        self.wait_for(lambda: self.box_text(index) == text, f"box {index + 1} to take the text")

    def do_action(self, accessible, name):
        """Runs a widget's AT-SPI action by name ('Press', 'SetFocus', ...),
        as a screen reader does."""
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if name not in names:
            raise HarnessError(f"{accessible.name!r} has no action {name!r}, only {names}")
        if not action.doAction(names.index(name)):
            raise HarnessError(f"the action {name!r} of {accessible.name!r} failed")

    # -- the error box

    def dialogs(self):
        """The program's dialog and alert windows over AT-SPI: the error
        box, when it is up."""
        roles = (role("ROLE_ALERT"), role("ROLE_DIALOG"))
        return [w for w in self.app if w is not None and w.getRole() in roles]

    def error_box_button(self, text):
        """The error box's push button that reads text ('OK' or 'Cancel';
        '&' marks are not read)."""
        for dialog in self.dialogs():
            for c in walk(dialog):
                if c.getRole() == role("ROLE_PUSH_BUTTON") and c.name.replace("&", "") == text:
                    return c
        raise HarnessError(f"the error box has no button {text!r}")

    def _read_error_box(self):
        """(caption, text, button texts) of the error box, or None."""
        dialogs = self.dialogs()
        if not dialogs:
            return None
        box = dialogs[0]
        showing = role("STATE_SHOWING")
        texts = [c.name for c in walk(box)
                 if c.getRole() == role("ROLE_LABEL") and c.name and
                 c.getState().contains(showing)]
        buttons = [c.name for c in walk(box) if c.getRole() == role("ROLE_PUSH_BUTTON")]
        return box.name, "\n".join(texts), buttons

    def _wait_box_gone(self):
        wait_for(lambda: not self.is_running() or not self.dialogs(),
                 self.timeout, "the error box to close")
