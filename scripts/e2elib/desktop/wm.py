"""The window managers a scenario may ask for, each started on its own with
a fresh configuration, as the desktops start them."""

import os

from ..procs import Helper, end_service
from ..x11 import client_list


class WindowManagerKind:
    def __init__(self, command, env=None, files=None, services=()):
        self.command = command
        self.env = env or {}
        self.files = files or {}  # written into its new XDG_CONFIG_HOME at every start
        self.services = services  # what the bus starts for it, ended with it


def kwin(kwinrc=""):
    """KWin without compositing, on two virtual desktops, with kwinrc added to its configuration."""
    return WindowManagerKind(
        ["kwin_x11", "--replace"], env={"KWIN_COMPOSE": "N"}, services=["org.kde.kglobalaccel"],
        files={"kwinrc": "[Desktops]\nNumber=2\n" + kwinrc},
    )


# Each started on its own, as the desktops start them, with a fresh configuration.
WINDOW_MANAGERS = {
    "openbox": WindowManagerKind(["openbox"]),
    "kwin": kwin(),
    # KWin with its focus-stealing prevention at High.
    "kwin-high": kwin("[Windows]\nFocusStealingPreventionLevel=3\n"),
    "mutter": WindowManagerKind(["mutter", "--x11", "--replace", "--sm-disable"]),
}


def start_window_manager(name, display, folder):
    """Starts the window manager and waits until it manages windows."""
    kind = WINDOW_MANAGERS[name]
    n = 1
    while os.path.exists(os.path.join(folder, f"wm-{name}-{n}")):
        n += 1
    config = os.path.join(folder, f"wm-{name}-{n}")  # its configuration, new at every start
    os.makedirs(config)
    for file, text in kind.files.items():
        with open(os.path.join(config, file), "w") as f:
            f.write(text)
    wm = WindowManager(name, kind, config + ".log", dict(kind.env, XDG_CONFIG_HOME=config))
    # Managing means taking a new window into its client list.
    with display.probe_window() as probe:
        wm.ready(f"{name} to manage a window", lambda: probe in client_list(), 20)
    wm.ready(f"{name} to forget its probe window", lambda: probe not in client_list(), 5)
    return wm


class WindowManager(Helper):
    def __init__(self, name, kind, logfile, env):
        super().__init__(name, kind.command, logfile, env)
        self.name, self.kind = name, kind

    def stop(self):
        super().stop()
        for service in self.kind.services:
            end_service(service)
