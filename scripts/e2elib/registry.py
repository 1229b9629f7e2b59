"""The scenarios: how one is registered, and the Stage it runs on."""

import os
import shutil

from .base import log, wait_for
from .desktop.tray import tray_area, tray_icon
from .desktop.wm import WINDOW_MANAGERS
from .program import Program
from .terminal import Terminal
from .x11 import screenshot


class Scenario:
    def __init__(self, name, run, wm, tray, screen, texts, limit):
        self.name, self.run, self.wm, self.tray = name, run, wm, tray
        self.screen, self.texts, self.limit = screen, list(texts), limit
        self.doc = " ".join((run.__doc__ or "").split("\n\n")[0].split())  # its first paragraph


SCENARIOS = []


def scenario(name, wm="openbox", tray=False, screen="1280x1024", texts=(), limit=120):
    """Registers a scenario under name. wm: a key of WINDOW_MANAGERS, None for
    no window manager, or a tuple of keys for one case per window manager
    (named name-wm); tray: a notification area; screen: the Xvfb's size;
    texts: what it types beyond ASCII; limit: seconds it may take in all."""

    def register(run):
        for each in wm if isinstance(wm, tuple) else (wm,):
            if each is not None and each not in WINDOW_MANAGERS:
                raise ValueError(f"scenario {name}: no window manager {each!r}")
            full = f"{name}-{each}" if isinstance(wm, tuple) else name
            if any(s.name == full for s in SCENARIOS):
                raise ValueError(f"two scenarios named {full}")
            SCENARIOS.append(Scenario(full, run, each, tray, screen, texts, limit))
        return run

    return register


class Stage:
    """What a scenario runs on: a fresh folder with the program in it (folder),
    the display, window manager (wm, its name) and tray it asked for, and
    everything it starts through it, ended after it. Logs go to dir, beside
    the folders, so that a folder holds only what the program writes."""

    def __init__(self, name, source, work, screenshots, display, wm):
        self.name = name
        self.source = source  # the built program, copied once for the run
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir)  # fails when it is not fresh
        self.screenshots = screenshots
        self.display = display
        self.wm = wm
        self.started = []
        self.programs = 0
        self.folder = self.new_folder("program")

    def new_folder(self, name):
        """A fresh folder of its own with the program in it."""
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        target = os.path.join(folder, os.path.basename(self.source))
        try:
            os.link(self.source, target)  # the program finds its folder through this path
        except OSError:
            shutil.copy2(self.source, target)
        return folder

    def launch(self, folder=None, env=None, args=()):
        """Starts the program in folder (the stage's own by default) and returns at once."""
        folder = folder or self.folder
        self.programs += 1
        log(f"  starting the program in {folder}")
        executable = os.path.join(folder, os.path.basename(self.source))
        p = Program(executable, os.path.join(self.dir, f"program-{self.programs}.log"), env, args)
        self.started.append(p)
        return p

    def start(self, folder=None, env=None, args=()):
        """Starts the program and waits until its main window is on the screen,
        and its icon in the notification area when there is one."""
        p = self.launch(folder, env, args).wait_up()
        if tray_area():
            wait_for("the program's icon in the notification area", lambda: tray_icon(p), 10)
        return p

    def terminal(self, where="+0-0", fullscreen=False):
        """An xterm (at where, an X geometry's position, or full screen), focused by a click."""
        term = Terminal(self.dir, len(self.started) + 1, where, fullscreen)
        self.started.append(term)
        term.focus()
        return term

    def keep(self, part):
        """A part of the desktop the scenario started itself (an input method,
        a screen reader): ended after it, as the rest."""
        self.started.append(part)
        return part

    def capture(self, label, rect):
        """A picture of part of the screen, kept as screenshots/e2e-label.png."""
        return screenshot(os.path.join(self.screenshots, f"e2e-{label}.png"), rect)

    def close(self):
        for thing in reversed(self.started):
            if isinstance(thing, Program):
                thing.kill()
            else:
                thing.stop()
        self.started = []
