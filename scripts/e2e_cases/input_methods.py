"""The user types into the program itself when a task comes due: plain keys,
or pinyin through an input method with a blank to commit each word. The
alert takes none of it, stays until answered on purpose, and the input
method works before, while and after it."""

import subprocess
import time

from e2elib.atspi import focused, text_of
from e2elib.base import Failure, log, wait_for
from e2elib.clock import clock_text, seconds_of
from e2elib.desktop.inputmethod import InputMethod
from e2elib.program import BUTTON, TASK_PREFIX, answer, box_buttons, click, press
from e2elib.registry import scenario
from e2elib.user import fill_time, show_schedule, wait_rows
from e2elib.x11 import active_window, x_windows, xdotool

WMS = ("openbox", "kwin")
# Pinyin, and what both input methods commit for it with a blank.
WORD = ("kaihui", "开会")
CHAR = ("kai", "开")


def into(p, name):
    click(p[name], name)
    wait_for(f"{name} to take the focus", lambda: focused(p[name]), 5)


def type_word(pinyin):
    """A word as a pinyin user types it: its letters, and a blank to commit it."""
    xdotool("type", "--delay", "60", pinyin)
    xdotool("key", "space")


def wait_text(p, name, text):
    try:
        wait_for(f"{name} to read {text!r}", lambda: text_of(p[name]) == text, 5)
    except Failure:
        raise Failure(f"{name} reads {text_of(p[name])!r}, expected {text!r}")


def typed_into_when_due(s, im):
    """A task comes due while the user types into Text4; returns the program
    once the alert is answered and the task gone."""
    p = s.start(env=im.env if im else None)
    show_schedule(p)
    pinyin, word = WORD if im else ("ab", "ab ")
    due = clock_text(seconds_of(p.clock()) + 10)
    fill_time(p, due)
    into(p, "Text4")
    type_word(pinyin)
    wait_text(p, "Text4", word)
    if im:
        log(f"  {im.name}: {pinyin} and a blank put {word} into Text4")
    click(p["Command9"], "添加任务")
    wait_rows(p, [due], [TASK_PREFIX + word])
    click(p["Command18"], "开始执行")
    answer(p, "OK", ["OK"])
    main = p.main_wid()

    # Typing on, word after word, until the alert is up, and a few words more.
    windows = set(x_windows(p.pid))
    into(p, "Text4")
    words = 0
    while not p.boxes():
        if seconds_of(p.clock()) > seconds_of(due) + 5:
            raise Failure(f"no alert by {p.clock()}; the task was due at {due}")
        type_word(pinyin)
        words += 1
    box = p.boxes()[-1]
    time.sleep(0.3)  # the keys on their way
    before = text_of(p["Text4"])
    for _ in range(3):
        type_word(pinyin)
    time.sleep(0.5)
    if box not in p.boxes() or p.rows("List1") != [due]:
        raise Failure("the keys typed into the main window answered the alert")
    if active_window() != main:
        raise Failure(f"the alert took the activation from the main window (active: {active_window()})")
    if im:
        # The main window is blocked, yet the input method's commits reach
        # the field the composition was in.
        wait_text(p, "Text4", word * (words + 3))
        log(f"  the alert is up; the {words + 3} words typed reached Text4 through {im.name}, none the alert")
    else:
        # Keys typed into a blocked window go nowhere.
        wait_text(p, "Text4", before)
        log(f"  the alert is up; of the {words + 3} words typed, those after it went nowhere, none to the alert")

    if im:
        press(p, box, box_buttons(box)[BUTTON["OK"]], "the alert's 确定")
    else:
        # Its close box answers it as well: the window manager asks the program to close it.
        alert = next(iter(set(x_windows(p.pid)) - windows))
        subprocess.run(["wmctrl", "-i", "-c", hex(alert)], check=True)
        wait_for("the close box to answer the alert", lambda: box not in p.boxes(), 5)
    wait_rows(p, [], [])
    log(f"  {'a click on its 确定' if im else 'its close box'} answered it; only then the task left the lists")
    return p


@scenario("alert-typing")
def alert_typing(s):
    """a task comes due while the user types into Text4: the alert takes no
    key, the keys typed into the blocked window go nowhere, its close box
    answers it"""
    typed_into_when_due(s, None)


def input_method(s, name):
    im = s.keep(InputMethod(name, s.dir))
    p = typed_into_when_due(s, im)
    # And after: every field takes Chinese.
    for field, (pinyin, text) in (("Text4", WORD), ("Text1", CHAR), ("Text2", CHAR), ("Text3", CHAR)):
        into(p, field)
        xdotool("key", "ctrl+a", "BackSpace")
        type_word(pinyin)
        wait_text(p, field, text)
    log(f"  after the alert {name} puts Chinese into Text4 and the time fields")


@scenario("alert-ibus", wm=WMS)
def alert_ibus(s):
    """as alert-typing, in pinyin through ibus (libpinyin): the alert takes
    no key, the words reach Text4, the input method works after it"""
    input_method(s, "ibus")


@scenario("alert-fcitx5", wm=WMS)
def alert_fcitx5(s):
    """as alert-typing, in pinyin through fcitx5: the alert takes no key,
    the words reach Text4, the input method works after it"""
    input_method(s, "fcitx5")
