"""The notification area: trayer, an XEmbed tray, and the program's icon in it."""

import os

from ..procs import Helper
from ..x11 import geometry, visible_windows, x_windows


def tray_area():
    """Where the notification area (trayer) is on the screen; None without one."""
    for wid in visible_windows("--class", "trayer"):
        rect = geometry(wid)
        if rect and rect[2] and rect[3]:
            return rect
    return None


def start_tray(folder):
    """A notification area: trayer, an XEmbed tray, at the bottom right."""
    tray = Helper(
        "trayer",
        ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32"],
        os.path.join(folder, "trayer.log"),
    )
    tray.ready("the notification area", tray_area, 10)
    return tray


def tray_icon(program):
    """The program's icon window, embedded in the notification area."""
    area = tray_area()
    if area is None:
        return None
    ax, ay, aw, ah = area
    for wid, (x, y, w, h) in x_windows(program.pid).items():
        if ax <= x and x + w <= ax + aw and ay <= y and y + h <= ay + ah:
            return wid
    return None
