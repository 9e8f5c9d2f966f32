"""The X server, through python3-xlib and xdotool: the clients' windows and
their titles, WM_DELETE_WINDOW, geometry, whether a window manager runs, the
screen as a picture."""

import subprocess

from . import png
from .waiting import HarnessError


def xdotool(env, timeout, *args):
    """Runs xdotool with args in env; returns what it printed, or raises
    HarnessError when it fails."""
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                         timeout=timeout)
    if out.returncode != 0:
        raise HarnessError(f"xdotool {' '.join(args)} failed: {out.stderr.strip()}")
    return out.stdout


def list_client_windows(display_name):
    """{X id: (pid, title)} of the mapped client windows that name their
    process (_NET_WM_PID), at the top level or inside window manager frames."""
    from Xlib import X, Xatom, display as xdisplay, error as xerror
    dpy = xdisplay.Display(display_name)
    found = {}
    try:
        pid_atom = dpy.intern_atom("_NET_WM_PID")
        name_atom = dpy.intern_atom("_NET_WM_NAME")
        utf8 = dpy.intern_atom("UTF8_STRING")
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
                    name = child.get_full_property(name_atom, utf8)
                    title = (name.value.decode("utf-8", "replace") if name is not None
                             else child.get_wm_name())
                    found[child.id] = (int(pid.value[0]), title)
                except xerror.XError:
                    continue
    finally:
        dpy.close()
    return found


def send_delete_window(display_name, wid):
    """Sends WM_DELETE_WINDOW to a window, as a title bar's close button does."""
    from Xlib import X, display as xdisplay
    from Xlib.protocol import event
    dpy = xdisplay.Display(display_name)
    try:
        protocols = dpy.intern_atom("WM_PROTOCOLS")
        delete = dpy.intern_atom("WM_DELETE_WINDOW")
        window = dpy.create_resource_object("window", wid)
        if delete not in (window.get_wm_protocols() or []):
            raise HarnessError(f"window {wid} does not take WM_DELETE_WINDOW")
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        dpy.sync()
    finally:
        dpy.close()


def window_geometry(display_name, wid):
    """(x, y, width, height) of a window's client area on the screen."""
    from Xlib import display as xdisplay
    dpy = xdisplay.Display(display_name)
    try:
        window = dpy.create_resource_object("window", wid)
        geometry = window.get_geometry()
        origin = window.translate_coords(dpy.screen().root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height
    finally:
        dpy.close()


def window_manager_running(display_name):
    """Whether a window manager runs on the display: the root window names
    its check window (_NET_SUPPORTING_WM_CHECK), and that window exists."""
    from Xlib import display as xdisplay, error as xerror
    dpy = xdisplay.Display(display_name)
    try:
        check = dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")
        prop = dpy.screen().root.get_full_property(check, 0)
        if prop is None or len(prop.value) == 0:
            return False
        try:
            dpy.create_resource_object("window", prop.value[0]).get_geometry()
        except xerror.XError:
            return False  # left behind by a window manager that has ended
        return True
    finally:
        dpy.close()


def save_screenshot(display_name, path):
    """Writes the X screen to path as a PNG file."""
    from Xlib import X, display as xdisplay
    dpy = xdisplay.Display(display_name)
    try:
        root = dpy.screen().root
        geometry = root.get_geometry()
        width, height = geometry.width, geometry.height
        image = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    finally:
        dpy.close()
    stride = len(data) // height
    bpp = stride // width
    rgb = bytearray()
    for y in range(height):
        row = data[y * stride:y * stride + width * bpp]
        line = bytearray(width * 3)  # from BGRX, as a 24-bit screen holds it
        line[0::3] = row[2::bpp]
        line[1::3] = row[1::bpp]
        line[2::3] = row[0::bpp]
        rgb += line
    with open(path, "wb") as f:
        f.write(png.encode_rgb(width, height, bytes(rgb)))
