"""The desktop a scenario runs on, a module per part:

    wm.py      the window managers (WINDOW_MANAGERS), each started afresh
    tray.py    the notification area (trayer) and the program's icon in it
    weston.py  a Wayland session with XWayland, which a scenario starts itself

Setting starts the X server and the parts a scenario asks for in its
@scenario, and keeps them for the next one while it asks for the same.

A new part (an input method, a screen reader) gets a module of its own here
that starts it as a procs.Helper and waits with Helper.ready() until it
works; a keyword of scenario() in registry.py to ask for it; and its lines
in Setting.arrange() and Setting.forget()."""

import time

from ..base import log
from ..x11 import Display, xdotool
from .tray import start_tray
from .wm import start_window_manager


class Setting:
    """The screen, window manager and tray the scenarios ask for, changed
    only where the next one asks for something else."""

    def __init__(self, work, texts):
        self.work, self.texts = work, texts
        self.display = self.wm = self.tray = None

    def arrange(self, case):
        if self.display and self.display.size != case.screen:
            self.stop()
        if not self.display:
            self.display = Display(case.screen, self.texts, self.work)
            log(f"  Xvfb {case.screen} on {self.display.name}")
        if self.tray and not case.tray:
            self.tray.stop()
            self.tray = None
        if self.wm and self.wm.name != case.wm:
            self.wm.stop()
            self.wm = None
        if case.wm and not self.wm:
            began = time.monotonic()
            self.wm = start_window_manager(case.wm, self.display, self.work)
            log(f"  {case.wm} manages windows ({time.monotonic() - began:.1f} s)")
        if case.tray and not self.tray:
            self.tray = start_tray(self.work)
        # The pointer where no window comes up: it moves over none of them unasked.
        xdotool("mousemove", self.display.width - 1, 0)

    def forget(self):
        """After a failure nothing of the helpers is trusted: the next case starts them anew."""
        for helper in (self.tray, self.wm):
            if helper:
                helper.stop()
        self.tray = self.wm = None

    def stop(self):
        self.forget()
        if self.display:
            self.display.stop()
            self.display = None
