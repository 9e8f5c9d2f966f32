"""The X server, through python3-xlib and xdotool: the clients' windows and
their titles, icons and classes, WM_DELETE_WINDOW, geometry, whether a
window manager runs, the clipboard's owner, the screen as a picture
(Pillow)."""

import subprocess
from contextlib import contextmanager

from .waiting import HarnessError


def xdotool(env, timeout, *args):
    """Runs xdotool with args in env; returns what it printed, or raises
    HarnessError when it fails."""
    args = [str(arg) for arg in args]
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                         timeout=timeout, stdin=subprocess.DEVNULL)
    if out.returncode != 0:
        raise HarnessError(f"xdotool {' '.join(args)} failed: {out.stderr.strip()}")
    return out.stdout


@contextmanager
def connection(display_name):
    """A connection to the X server of display_name, closed at the end of
    the block."""
    from Xlib import display as xdisplay
    dpy = xdisplay.Display(display_name)
    try:
        yield dpy
    finally:
        dpy.close()


def _title(dpy, window):
    """A window's title: _NET_WM_NAME in UTF-8, or else WM_NAME; None when
    it has neither."""
    name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"),
                                    dpy.intern_atom("UTF8_STRING"))
    if name is not None:
        return bytes(name.value).decode("utf-8", "replace")
    return window.get_wm_name()


def list_client_windows(display_name):
    """{X id: (pid, title)} of the mapped client windows that name their
    process (_NET_WM_PID), at the top level or inside window manager frames."""
    from Xlib import X, Xatom, error as xerror
    found = {}
    with connection(display_name) as dpy:
        pid_atom = dpy.intern_atom("_NET_WM_PID")
        todo = [dpy.screen().root]
        while todo:
            try:
                children = todo.pop().query_tree().children
            except xerror.XError:
                continue  # gone meanwhile
            for child in children:
                try:
                    if child.get_attributes().map_state != X.IsViewable:
                        continue
                    pid = child.get_full_property(pid_atom, Xatom.CARDINAL)
                    if pid is None:
                        todo.append(child)  # a frame, or no client's window
                        continue
                    found[child.id] = (int(pid.value[0]), _title(dpy, child))
                except xerror.XError:
                    continue
    return found


def window_by_title(display_name, title):
    """The X id of a mapped top-level window (a child of the root) with
    this title, or None. Wine's windows are such when no window manager
    runs."""
    from Xlib import X, error as xerror
    with connection(display_name) as dpy:
        for child in dpy.screen().root.query_tree().children:
            try:
                if (child.get_attributes().map_state == X.IsViewable and
                        _title(dpy, child) == title):
                    return child.id
            except xerror.XError:
                continue  # gone meanwhile
    return None


def ask_to_close(dpy, window):
    """Sends WM_DELETE_WINDOW to an Xlib window over the connection dpy, as
    a title bar's close button does."""
    from Xlib import X
    from Xlib.protocol import event
    message = event.ClientMessage(
        window=window, client_type=dpy.intern_atom("WM_PROTOCOLS"),
        data=(32, [dpy.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    dpy.flush()


def send_delete_window(display_name, wid):
    """Sends WM_DELETE_WINDOW to a window that takes it."""
    with connection(display_name) as dpy:
        window = dpy.create_resource_object("window", wid)
        if dpy.intern_atom("WM_DELETE_WINDOW") not in (window.get_wm_protocols() or []):
            raise HarnessError(f"window {wid} does not take WM_DELETE_WINDOW")
        ask_to_close(dpy, window)
        dpy.sync()


def window_geometry(display_name, wid):
    """(x, y, width, height) of a window's client area on the screen."""
    with connection(display_name) as dpy:
        window = dpy.create_resource_object("window", wid)
        geometry = window.get_geometry()
        origin = window.translate_coords(dpy.screen().root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height


def frame_geometry(display_name, wid):
    """(x, y, width, height) on the screen of a window with its window
    manager frame, that is of its top-most ancestor below the root,
    border included."""
    with connection(display_name) as dpy:
        root = dpy.screen().root
        window = dpy.create_resource_object("window", wid)
        while True:
            parent = window.query_tree().parent
            if parent is None or parent.id == root.id:
                break
            window = parent
        geometry = window.get_geometry()
        origin = window.translate_coords(root, 0, 0)
        border = geometry.border_width
        return (-origin.x - border, -origin.y - border,
                geometry.width + 2 * border, geometry.height + 2 * border)


def screen_geometry(display_name):
    """(0, 0, width, height) of the X screen."""
    with connection(display_name) as dpy:
        geometry = dpy.screen().root.get_geometry()
        return 0, 0, geometry.width, geometry.height


def override_redirect(display_name, wid):
    """Whether a window is override-redirect (a menu, a tooltip), which no
    window manager manages."""
    with connection(display_name) as dpy:
        return bool(dpy.create_resource_object("window", wid).get_attributes().override_redirect)


def window_class(display_name, wid):
    """A window's WM_CLASS, (instance, class), or () when it has none."""
    with connection(display_name) as dpy:
        return tuple(dpy.create_resource_object("window", wid).get_wm_class() or ())


def window_icons(display_name, wid):
    """{size: [ARGB, ...]} of a window's _NET_WM_ICON, its square images."""
    from Xlib import Xatom
    with connection(display_name) as dpy:
        prop = dpy.create_resource_object("window", wid).get_full_property(
            dpy.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
    values = list(prop.value) if prop is not None else []
    icons, at = {}, 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        if width != height or at + 2 + width * height > len(values):
            raise HarnessError(f"_NET_WM_ICON holds a {width}x{height} image")
        icons[width] = values[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return icons


def window_manager_running(display_name):
    """Whether a window manager runs on the display: the root window names
    its check window (_NET_SUPPORTING_WM_CHECK), and that window exists."""
    from Xlib import error as xerror
    with connection(display_name) as dpy:
        check = dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")
        prop = dpy.screen().root.get_full_property(check, 0)
        if prop is None or len(prop.value) == 0:
            return False
        try:
            dpy.create_resource_object("window", prop.value[0]).get_geometry()
        except xerror.XError:
            return False  # left behind by a window manager that has ended
        return True


def selection_owned(display_name, selection="CLIPBOARD"):
    """Whether a client owns the selection."""
    with connection(display_name) as dpy:
        owner = dpy.get_selection_owner(dpy.intern_atom(selection))
        return owner not in (0, None) and getattr(owner, "id", owner) != 0


def keysym(character):
    """The X keysym of a character: its code for Latin-1, else its Unicode
    keysym (the form xdotool looks for in the keymap)."""
    code = ord(character)
    return code if 0x20 <= code <= 0xFF else 0x1000000 | code


def add_letters(display_name, letters):
    """Puts each letter with its capital (shift) on a key of its own that has
    no keysym yet, unless the keymap holds it already; returns the letters
    it added. A program started afterwards reads the keymap as it is: typed
    with xdotool, these letters then need no key remapped while it types."""
    with connection(display_name) as dpy:
        first = dpy.display.info.min_keycode
        mapping = dpy.get_keyboard_mapping(first, dpy.display.info.max_keycode - first + 1)
        present = {sym for syms in mapping for sym in syms}
        missing = [letter for letter in letters if keysym(letter) not in present]
        spare = [first + i for i, syms in enumerate(mapping) if not any(syms)]
        if len(missing) > len(spare):
            raise HarnessError(f"no free key for {missing[len(spare):]!r} in the keymap")
        for letter, keycode in zip(missing, spare):
            dpy.change_keyboard_mapping(keycode, [(keysym(letter), keysym(letter.upper()))])
        dpy.sync()
    return "".join(missing)


def screenshot(display_name, box=None):
    """The X screen, or the box (x, y, width, height) of it, as an RGB
    Pillow image."""
    from PIL import Image
    from Xlib import X
    with connection(display_name) as dpy:
        root = dpy.screen().root
        if box is None:
            geometry = root.get_geometry()
            box = (0, 0, geometry.width, geometry.height)
        x, y, width, height = box
        image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    # A 24-bit screen holds each pixel as 32 bits, blue first.
    return Image.frombytes("RGB", (width, height), data, "raw", "BGRX")


def save_screenshot(display_name, path):
    """Writes the X screen to path as a PNG file."""
    screenshot(display_name).save(path, "PNG")
