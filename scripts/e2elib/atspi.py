"""The accessibility bus (AT-SPI): how the program's windows and controls are
read, as a screen reader reads them."""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from .base import Failure  # noqa: E402


def role(acc):
    return acc.get_role_name()


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def showing(acc):
    return acc.get_state_set().contains(Atspi.StateType.SHOWING)


def state(acc, which):
    return acc.get_state_set().contains(which)


def enabled(acc):
    return state(acc, Atspi.StateType.ENABLED)


def focused(acc):
    return state(acc, Atspi.StateType.FOCUSED)


def extents(acc):
    e = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def text_of(acc):
    return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))


def child_named(window, role_name, name):
    for c in children(window):
        if role(c) == role_name and c.get_name() == name:
            return c
    raise Failure(f"no {role_name} {name!r} in the main window")
