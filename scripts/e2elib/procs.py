"""The run's own helper processes, and the services the session bus starts
on someone's request."""

import os
import signal
import subprocess

from gi.repository import Gio, GLib

from .base import Failure, wait_for


class Helper:
    """A process of the run's own, in a process group of its own so that
    whatever it starts ends with it."""

    def __init__(self, what, command, logfile, env=None, pass_fds=()):
        self.what = what
        self.logfile = open(logfile, "ab")
        self.proc = subprocess.Popen(
            command, env=dict(os.environ, **(env or {})), stdin=subprocess.DEVNULL,
            stdout=self.logfile, stderr=self.logfile, start_new_session=True, pass_fds=pass_fds,
        )

    def check_alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"{self.what} ended with exit code {self.proc.returncode} (see {self.logfile.name})")
        return True

    def ready(self, what, probe, timeout):
        """Waits until probe returns something true while the helper runs, and
        returns it; stops the helper when it never does."""
        try:
            return wait_for(what, lambda: self.check_alive() and probe(), timeout)
        except Exception:
            self.stop()
            raise

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)  # anything it left in its group
        except ProcessLookupError:
            pass
        self.logfile.close()


def bus_call(method, signature, *args):
    """A call to the session bus itself; None when it refuses."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        reply = bus.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            GLib.Variant(signature, args), None, Gio.DBusCallFlags.NONE, 5000, None,
        )
    except GLib.Error:
        return None
    return reply.unpack()


def end_service(name):
    """Ends the process behind a service the session bus started on someone's request."""
    reply = bus_call("GetConnectionUnixProcessID", "(s)", name)
    if not reply:
        return
    pid = reply[0]
    os.kill(pid, signal.SIGTERM)
    try:
        wait_for(f"{name} to end", lambda: not bus_call("GetConnectionUnixProcessID", "(s)", name), 5)
    except Failure:
        os.kill(pid, signal.SIGKILL)
