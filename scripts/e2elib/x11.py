"""The X server of the run (Xvfb, with the keys the scenarios type bound
before anything starts), what the window manager says of the windows through
the root window's properties, and the pixels on the screen."""

import contextlib
import ctypes
import ctypes.util
import os
import re
import subprocess

from .base import Failure, output
from .procs import Helper, bus_call


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def geometry(wid):
    """Where a window is on the screen, (x, y, width, height); None once it is gone."""
    # xwininfo, not xdotool: that one counts a window manager's frame twice.
    out = output("xwininfo", "-id", wid)
    values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)$", out, re.M))
    try:
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    except KeyError:
        return None


def root_windows(prop):
    """The windows a property of the root window lists, in its order."""
    out = output("xprop", "-root", prop)
    return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out.split("#", 1)[-1])] if "#" in out else []


def stacking():
    """The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING). A
    notification area is a dock, kept above all others."""
    return root_windows("_NET_CLIENT_LIST_STACKING")


def above(upper, lower):
    """Whether the window manager stacks one window above another."""
    order = stacking()
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def client_list():
    """The managed windows in the order they were mapped (_NET_CLIENT_LIST)."""
    return root_windows("_NET_CLIENT_LIST")


def active_window():
    """The window the window manager has activated (_NET_ACTIVE_WINDOW); None for none."""
    return next((w for w in root_windows("_NET_ACTIVE_WINDOW") if w), None)


def frame_extents(wid):
    """The window manager's frame round a window: left, right, top, bottom; None without."""
    out = output("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
    values = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[-1])] if "=" in out else []
    return tuple(values) if len(values) == 4 else None


def visible_windows(*criteria):
    """The mapped X windows that match xdotool search's criteria (--pid, --name, --class ...)."""
    return [int(wid) for wid in output("xdotool", "search", "--onlyvisible", *criteria).split()]


def x_windows(pid):
    """A process's mapped X windows: id -> (x, y, width, height) on the screen."""
    found = {}
    for wid in visible_windows("--pid", pid):
        rect = geometry(wid)
        if rect:
            found[wid] = rect
    return found


def window_named(pid, title):
    ids = visible_windows("--all", "--pid", pid, "--name", f"^{re.escape(title)}$")
    return ids[0] if ids else None


def window_at(pid, rect):
    return next((wid for wid, r in x_windows(pid).items() if r == rect), None)


def screen_rgb(rect):
    """The pixels of that part of the screen, as (r, g, b) triples."""
    x, y, w, h = rect
    raw = subprocess.run(
        ["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
        capture_output=True, check=True, timeout=20,
    ).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def pixel(x, y):
    """The colour the screen shows at x, y."""
    return screen_rgb((x, y, 1, 1))[0]


def has_icon(rect):
    """Whether that part of the screen shows coloured pixels: a button's face
    and text are grey, the icons styles put on dialog buttons green and red."""
    return any((g > r + 60 and g > b + 30) or (r > g + 80 and r > b + 80) for r, g, b in screen_rgb(rect))


def screenshot(path, rect=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    crop = ["-crop", "{2}x{3}+{0}+{1}".format(*rect), "+repage"] if rect else []
    subprocess.run(["import", "-window", "root", *crop, path], check=True, timeout=20)
    return path


def free_display():
    n = 90
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return n


class _X11:
    """The few Xlib calls the run makes itself."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = (
            [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        )
        x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        self.lib = x


class Display:
    """An Xvfb of the given size. The run holds a connection to it throughout:
    the keys bound here stay bound, and the probe windows come from it."""

    def __init__(self, size, texts, folder):
        self.size = size
        self.width, self.height = (int(v) for v in size.split("x"))
        read, write = os.pipe()
        self.server = Helper(
            f"Xvfb {size}",
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp", "-noreset"],
            os.path.join(folder, f"xvfb-{size}.log"),
            pass_fds=(write,),
        )
        os.close(write)
        # Read up to its line's end: Xvfb dies when the pipe closes before that.
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        number = number.decode().strip()
        if not number:
            self.server.check_alive()
            raise Failure("Xvfb named no display")
        self.name = f":{number}"
        os.environ["DISPLAY"] = self.name  # every tool the run calls reads it
        # And what the session bus starts on request, such as KWin's shortcut service.
        bus_call("UpdateActivationEnvironment", "(a{ss})", {"DISPLAY": self.name})
        self.x = _X11().lib
        self.dpy = self.x.XOpenDisplay(self.name.encode())
        if not self.dpy:
            raise Failure(f"cannot open the display {self.name}")
        map_characters(texts)

    @contextlib.contextmanager
    def probe_window(self):
        """A small window of the run's own, mapped while the block runs."""
        root = self.x.XDefaultRootWindow(self.dpy)
        probe = self.x.XCreateSimpleWindow(self.dpy, root, 0, 0, 40, 40, 0, 0, 0)
        self.x.XMapWindow(self.dpy, probe)
        self.x.XFlush(self.dpy)
        try:
            yield probe
        finally:
            self.x.XDestroyWindow(self.dpy, probe)
            self.x.XFlush(self.dpy)

    def stop(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None
        self.server.stop()


def map_characters(texts):
    """Gives every character of texts that no key carries a key of its own.

    Left to itself, xdotool rebinds a spare key for each such character while
    typing, and under load the program may read a key before its new binding:
    characters go missing or repeat. Bound once, before anything starts,
    they type as plainly as letters."""
    table = output("xmodmap", "-pke")
    spare = []
    for line in table.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "keycode":
            # Keys without symbols, or media keys no scenario presses.
            if all(sym == "NoSymbol" or sym.startswith("XF86") for sym in parts[3:]):
                spare.append(int(parts[1]))
    spare.sort(reverse=True)
    wanted = sorted({c for text in texts for c in text if not (c.isascii() and c.isprintable())})
    if len(wanted) > len(spare):
        raise Failure(f"{len(wanted)} characters to type, only {len(spare)} keys to bind them to")
    bindings = []
    for code, c in zip(spare, wanted):
        bindings += ["-e", f"keycode {code} = U{ord(c):04X} U{ord(c):04X}"]
    if bindings:
        subprocess.run(["xmodmap", *bindings], check=True)
    table = output("xmodmap", "-pke")
    unbound = [c for c in wanted if f" U{ord(c):04X}" not in table]
    if unbound:
        raise Failure(f"the keyboard did not take the characters {''.join(unbound)!r}")
