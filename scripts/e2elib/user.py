"""What a user does with the program: types into its fields, sets the single
reminder, adds tasks, waits for and dismisses the alerts, opens a menu."""

import os
import time

from gi.repository import GLib

from .atspi import Atspi, children, enabled, extents, focused, role, showing, text_of
from .base import POLL, Failure, log, wait_for
from .clock import ahead, check_on_time, wall_clock
from .program import BOX_TITLE, BUTTON, CONFIRM, answer, box_buttons, box_text, click, press
from .x11 import xdotool


def type_into(program, name, text, delay=40):
    """Types text into a field, replacing what it holds; delay: milliseconds
    between keys (a screen reader passes each key on after a while)."""
    field = program[name]
    click(field, name)
    wait_for(f"{name} to take the focus", lambda: focused(field), 5)

    def settled():
        # Keys may still be on their way; anything but a beginning of text is wrong at once.
        now = text_of(field)
        return (now,) if now == text or not text.startswith(now) else None

    for _ in range(3):
        xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        xdotool("type", "--clearmodifiers", "--delay", delay, text)
        try:
            (got,) = wait_for(f"{name} to read {text!r}", settled, 5)
        except Failure:
            got = text_of(field)
        if got == text:
            return
        log(f"  {name} reads {got!r} after typing {text!r}; typing again")
    raise Failure(f"{name} reads {text_of(field)!r}, not the typed {text!r}")


def fill_time(program, when, delay=40):
    h, m, s = when.split(":")
    type_into(program, "Text1", h, delay)
    type_into(program, "Text2", m, delay)
    type_into(program, "Text3", s, delay)


def wait_label(program, name, text, timeout=5):
    try:
        wait_for(f"{name} to read {text!r}", lambda: program[name].get_name() == text, timeout)
    except Failure:
        raise Failure(f"{name} reads {program[name].get_name()!r}, expected {text!r}")


def wait_rows(program, times, texts, timeout=5):
    want = (times, texts)
    try:
        wait_for("the lists", lambda: (program.rows("List1"), program.rows("List2")) == want, timeout)
    except Failure:
        raise Failure(
            f"List1/List2 hold {program.rows('List1')!r} / {program.rows('List2')!r}, expected {times!r} / {texts!r}"
        )


def arm_single(program, when, text):
    """Sets the single reminder as a user does: the time, the text, 确定, and
    both boxes answered. Returns the clock once the status says it runs."""
    fill_time(program, when)
    type_into(program, "Text4", text)
    click(program["Command5"], "确定")
    answer(program, CONFIRM, ["OK", "Cancel"])
    answer(program, "提醒任务已经开始", ["OK"])
    wait_label(program, "Label9", " 提醒任务已经开始。")
    return program.clock()


def show_schedule(program):
    """Ticks 多任务 for the full layout with the task lists."""
    click(program["Check1"], "多任务")
    wait_for("the full layout with the task lists", lambda: showing(program["List1"]) and showing(program["List2"]), 5)
    wait_for("添加任务 to be enabled", lambda: enabled(program["Command9"]), 5)
    program._controls = None  # positions changed with the layout


def add_task(program, when, text):
    """Types a task and adds it; returns once the lists have one row more."""
    before = len(program.rows("List1"))
    fill_time(program, when)
    type_into(program, "Text4", text)
    click(program["Command9"], "添加任务")
    wait_for(f"the task {when} in the lists", lambda: len(program.rows("List1")) == before + 1, 5)


def catch_alerts(program, target, expected, timeout, dismissed=None):
    """Waits for the alerts due at target, one per expected text and in that
    order, and checks each while it is on the screen. Dismisses them as a user
    would: the newest, on top, once no further one has come for a moment, then
    calls dismissed with its text. Returns the clock text when the first was seen."""
    opened = []  # (box, text) in the order they came up
    first_seen = None
    end = time.monotonic() + timeout
    quiet_since = time.monotonic()
    while True:
        boxes = program.boxes()
        if os.environ.get("E2E_DEBUG"):
            log(f"    boxes {[box_text(b) for b in boxes]} opened {len(opened)}")
        known = [b for b, _ in opened]
        fresh = [b for b in boxes if b not in known]
        if fresh:
            clock = program.clock()
            first_seen = first_seen or clock
            for b in fresh:  # the tree lists the boxes in the order they opened
                text = wait_for("the text of an alert", lambda: box_text(b), 5)
                log(f"  alert at {clock} (wall clock {wall_clock()}): {text!r}")
                n = len(opened)
                if n >= len(expected):
                    raise Failure(f"alert {n + 1} of {len(expected)} expected: {text!r}")
                if text != expected[n]:
                    raise Failure(f"alert {n + 1} reads {text!r}, expected {expected[n]!r}")
                if b.get_name() != BOX_TITLE or sorted(box_buttons(b)) != [BUTTON["OK"]]:
                    raise Failure(f"alert {text!r}: title {b.get_name()!r}, buttons {sorted(box_buttons(b))}")
                check_on_time(clock, target)
                opened.append((b, text))
            quiet_since = time.monotonic()
        elif boxes and time.monotonic() - quiet_since > 1.2:
            top = boxes[-1]
            press(program, top, box_buttons(top)[BUTTON["OK"]], "the alert's 确定")
            if dismissed:
                dismissed(next(t for b, t in opened if b == top))
            quiet_since = time.monotonic()
        elif not boxes and len(opened) == len(expected):
            return first_seen
        elif not boxes and not opened:
            clock = program.clock()
            if ahead(clock, target) > 1:
                raise Failure(f"no alert by {clock}; it was due at {target}")
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for alerts; seen {[t for _, t in opened]!r}")
        time.sleep(POLL)


def no_box_for(program, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        boxes = program.boxes()
        if boxes:
            raise Failure(f"an unexpected box: {box_text(boxes[-1])!r}")
        time.sleep(POLL)


def context_menu(program, name):
    """Opens the context menu of a text field with a right click and returns
    its items' texts (without their shortcuts). Qt leaves popup menus out of
    the application's tree, so the menu is reached through the item that the
    Down key gives the focus to."""
    seen = []

    def on_focus(event):
        try:
            if event.detail1 and event.source.get_process_id() == program.pid:
                seen.append(event.source)
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    try:
        x, y, w, h = extents(program[name])
        xdotool("mousemove", x + w // 2, y + h // 2, "click", "3")
        time.sleep(0.5)  # the menu maps before it takes keys
        xdotool("key", "Down")

        def item():
            while GLib.MainContext.default().iteration(False):
                pass
            return next((s for s in seen if role(s) == "menu item"), None)

        menu = wait_for(f"the context menu of {name}", item, 5).get_parent()
        items = [i.get_name().split("\t")[0] for i in children(menu) if role(i) == "menu item"]
    finally:
        listener.deregister("object:state-changed:focused")
    xdotool("key", "Escape")
    return [i for i in items if i]
