"""What every part of the run uses: its log, its Failure, waiting for a
condition, and reading another tool's output."""

import os
import subprocess
import sys
import time

from gi.repository import GLib

# The log goes to descriptor 3; stdout and stderr carry the buses' chatter into a file.
try:
    LOG = os.fdopen(3, "w", buffering=1)
except OSError:
    LOG = sys.stdout
sys.stderr = LOG

POLL = 0.05

T0 = time.monotonic()


class Failure(Exception):
    pass


def log(text):
    print(f"[{time.monotonic() - T0:6.1f}s] {text}", file=LOG, flush=True)


def wait_for(what, probe, timeout, poll=POLL):
    """Polls probe until it returns something true; fails with what after timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except GLib.Error:
            value = None  # an object went away between two calls: look again
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(poll)


def output(*command):
    return subprocess.run([*map(str, command)], capture_output=True, text=True).stdout
