"""The screen reader, started for one scenario in a home of its own: Orca,
speaking through speech-dispatcher to no sound card. What it said is read
back from Orca's debug log, where every utterance is a line SPEECH OUTPUT
with the time it was spoken. Orca writes that log in blocks, and an idle
Orca may hold the last of it for good: a scenario acts first, then ends
Orca with finish() and checks what it said, when, in the whole log."""

import datetime
import os
import re

from ..base import Failure, log
from ..procs import Helper

STAMP = r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - "
SPOKEN = re.compile(STAMP + r"SPEECH OUTPUT: '(.*?)' ?(?:\{.*)?$", re.M)


class ScreenReader:
    def __init__(self, folder):
        home = os.path.join(folder, "home-orca")
        config = os.path.join(home, ".config")
        env = {
            "HOME": home, "XDG_CONFIG_HOME": config, "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"), "LANG": "C.UTF-8",
        }
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        # Speech to nowhere, through libao's null driver: no sound card is needed.
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" "dummy.conf"\nDefaultModule dummy\n')
        with open(os.path.join(home, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        self.log = os.path.join(folder, "orca-debug.log")
        self.speech = Helper("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0"],
                             os.path.join(folder, "speech-dispatcher.log"), env)
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.speech.ready("speech-dispatcher", lambda: os.path.exists(socket), 10)
        self.orca = Helper("orca", ["orca", "--replace", "--debug-file", self.log], self.log + ".out", env)
        try:
            self.orca.ready("Orca to speak", lambda: self.said(), 30)
        except Exception:
            self.speech.stop()
            raise
        log(f"  Orca runs and speaks: {self.said()[0][1]!r}")

    def _lines(self, pattern):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        today = datetime.date.today()
        return [(datetime.datetime.combine(today, datetime.time(int(h), int(m), int(s), int(us))), what)
                for h, m, s, us, what in pattern.findall(text)]

    def said(self):
        """Everything spoken so far, as (time, utterance)."""
        return self._lines(SPOKEN)

    def heard(self, event):
        """The accessibility events of a type that reached Orca, as (time, "role | name" of their source)."""
        return self._lines(re.compile(STAMP + rf"EVENT MANAGER: {re.escape(event)} for \[(.*?)\] in ", re.M))

    def finish(self):
        """Ends Orca, which writes out the rest of its log."""
        self.orca.stop()

    def check_said(self, what, match, since, until=None):
        """The first utterance from since (until then) that satisfies match,
        as (time, utterance); fails with what Orca said instead."""
        heard = [(t, u) for t, u in self.said() if t >= since and (until is None or t <= until)]
        found = next(((t, u) for t, u in heard if match(u)), None)
        if not found:
            raise Failure(f"Orca did not say {what}; it said {[u for t, u in heard]!r}")
        return found

    def stop(self):
        self.orca.stop()
        self.speech.stop()
