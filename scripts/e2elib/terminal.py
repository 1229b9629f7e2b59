"""Another program a user works in while the alerts come: a terminal."""

import os

from .base import Failure, wait_for
from .procs import Helper
from .x11 import active_window, geometry, visible_windows, xdotool


class Terminal:
    """Another program's window, focused and being typed into: an xterm whose
    terminal passes every key on unchanged (raw, no echo) to a cat that writes
    it into a file, so received() tells exactly what reached it."""

    def __init__(self, folder, n, where="+0-0", fullscreen=False):
        self.title = f"e2e-terminal-{n}"
        self.file = os.path.join(folder, f"{self.title}.typed")
        open(self.file, "wb").close()
        self.helper = Helper(
            "xterm",
            ["xterm", "-T", self.title, "-fn", "fixed", "-xrm", "*allowTitleOps: false",
             *(["-fullscreen", "-bg", "black"] if fullscreen else ["-geometry", f"60x8{where}"]),
             "-e", "sh", "-c", f'stty raw -echo; echo ready > "{self.file}.ready"; exec cat > "{self.file}"'],
            os.path.join(folder, f"{self.title}.log"),
        )

        def up():
            ids = visible_windows("--name", f"^{self.title}$")
            return ids[0] if ids and os.path.exists(self.file + ".ready") else None

        self.wid = self.helper.ready("the terminal's window", up, 10)

    def rect(self):
        return geometry(self.wid)

    def focus(self):
        """A click into the terminal, as a user gives it the keyboard; waits
        until it is active. It goes near the lower left corner, where no alert
        lies over a full-screen terminal."""
        x, y, w, h = self.rect()
        xdotool("mousemove", x + min(w // 2, 40), y + h - min(h // 2, 20), "click", "1")
        wait_for("the terminal to be the active window", lambda: active_window() == self.wid, 5)

    def type(self, text, delay=40):
        """Types into whatever has the keyboard focus, as a user typing on would."""
        xdotool("type", "--clearmodifiers", "--delay", delay, text)

    def received(self):
        with open(self.file, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_received(self, text, timeout=5):
        try:
            wait_for(f"the terminal to receive {text!r}", lambda: self.received().endswith(text), timeout)
        except Failure:
            raise Failure(f"the terminal received {self.received()!r}, expected it to end with {text!r}")

    def stop(self):
        self.helper.stop()
