"""A Wayland session: Debian's weston, headless, with XWayland."""

import os
import re
import shutil

from ..base import Failure
from ..procs import Helper


class Weston:
    """Debian's weston, headless, with XWayland: a Wayland session without a screen."""

    def __init__(self, folder):
        self.socket = "quorvalent-e2e"
        self.logfile = os.path.join(folder, "weston.log")
        self.helper = None
        self.display = None

    def __enter__(self):
        for tool in ("weston", "Xwayland"):
            if not shutil.which(tool):
                raise Failure(f"{tool} is missing")
        self.helper = Helper(
            "weston",
            ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={self.socket}",
             "--idle-time=0", f"--log={self.logfile}"],
            self.logfile + ".out",
        )

        def listening():
            if os.path.exists(self.logfile):
                m = re.search(r"xserver listening on display (:[0-9]+)", open(self.logfile).read())
                return m and m.group(1)
            return None

        self.display = self.helper.ready("weston's XWayland", listening, 20)
        return self

    def __exit__(self, *exc):
        self.helper.stop()
