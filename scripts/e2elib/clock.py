"""Times as the program's clock writes them (H:mm:ss), and the arithmetic of
a day that wraps at midnight."""

import datetime
import re

from .base import Failure

TIME_RE = re.compile(r"^([0-9]|1[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")
DAY = 24 * 3600


def seconds_of(text):
    if not TIME_RE.match(text):
        raise Failure(f"not a clock time (H:mm:ss): {text!r}")
    h, m, s = (int(part) for part in text.split(":"))
    return h * 3600 + m * 60 + s


def clock_text(seconds):
    seconds %= DAY
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def ahead(later, earlier):
    """Seconds from earlier to later, across midnight; negative when later is behind."""
    d = (seconds_of(later) - seconds_of(earlier)) % DAY
    return d - DAY if d > DAY // 2 else d


def wall_clock():
    now = datetime.datetime.now()
    return clock_text(now.hour * 3600 + now.minute * 60 + now.second)


def check_on_time(seen, target):
    late = ahead(seen, target)
    if late < 0 or late > 1:
        raise Failure(f"an alert seen while the clock read {seen}; it was due at {target}")
    return "on its second" if late == 0 else "1 s late (seen just after the next tick)"
