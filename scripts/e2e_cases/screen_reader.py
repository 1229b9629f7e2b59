"""A user of a screen reader hears the program: every control's name as Tab
walks the main window, every box's text, and a reminder that comes while
another program has the keyboard, spoken as it comes."""

import datetime
import time

from e2elib.atspi import Atspi, children, focused, state
from e2elib.base import Failure, log, wait_for
from e2elib.clock import clock_text, seconds_of
from e2elib.desktop.screenreader import ScreenReader
from e2elib.program import CONFIRM, click, expect_box, press
from e2elib.registry import scenario
from e2elib.user import fill_time, show_schedule, type_into, wait_label
from e2elib.x11 import active_window, xdotool

TEXT = "下午三点给妈妈打电话"
# Tab from Text1 in multi-task mode, the layout with the lists: every control that takes the focus.
WALK = ["请输入提醒时间：分", "请输入提醒时间：秒", "请输入要提醒您的事情", "清空", "清空", "退出", "隐藏主窗口", "添加任务",
        "Quorvalent 2.0 桌面提醒", "当前任务列表：时间", "多任务", "清空", "隐藏多任务工具", "开始执行", "删除",
        "当前任务列表：提醒的事情", "通知区域图标", "停止计时", "恢复计时", "请输入提醒时间：时"]


def focused_control(p):
    return next((c for c in children(p.window) if c is not None and focused(c)), None)


def spoken_in_order(reader, names, since):
    """Each name is said, in this order, after since."""
    said = [u for t, u in reader.said() if t >= since]
    at = 0
    for name in names:
        at = next((i for i in range(at, len(said)) if name in said[i]), None)
        if at is None:
            raise Failure(f"Orca did not say {name!r} in its turn; it said {said!r}")
        at += 1


@scenario("orca", texts=[TEXT], limit=150)
def orca(s):
    """Orca (through speech-dispatcher) says every control's name as Tab
    walks the main window, the text of the confirmation and of 提醒任务已经开始,
    and a reminder's whole text within 2 s while a terminal has the keyboard"""
    reader = s.keep(ScreenReader(s.dir))
    p = s.start()

    show_schedule(p)
    click(p["Text1"], "Text1")
    wait_for("Text1 to take the focus", lambda: focused(p["Text1"]), 5)
    walked = datetime.datetime.now()
    for name in WALK:
        before = focused_control(p)
        xdotool("key", "Tab")
        control = wait_for(f"the focus to move on to {name}",
                           lambda: (focused_control(p) or before) != before and focused_control(p), 5)
        if control.get_name() != name:
            raise Failure(f"Tab reached {control.get_role_name()} {control.get_name()!r}, expected {name!r}")
        time.sleep(0.2)  # keys pass through Orca

    # Back to single-task mode, and a reminder set: the confirmation and the start are read.
    click(p["Check1"], "多任务")
    target = clock_text(seconds_of(p.clock()) + 20)
    fill_time(p, target, delay=150)  # keys pass through Orca
    type_into(p, "Text4", TEXT, delay=150)
    armed = datetime.datetime.now()
    click(p["Command5"], "确定")
    for text, buttons in ((CONFIRM, ["OK", "Cancel"]), ("提醒任务已经开始", ["OK"])):
        box, found = expect_box(p, text, buttons)
        time.sleep(1.5)  # the time to hear it
        press(p, box, found["OK"], "确定")
    wait_label(p, "Label9", " 提醒任务已经开始。")

    term = s.terminal()
    typed = ""
    while not p.boxes():
        if seconds_of(p.clock()) > seconds_of(target) + 5:
            raise Failure(f"no alert by {p.clock()}; it was due at {target}")
        term.type("ok ", delay=150)
        typed += "ok "
    seen = datetime.datetime.now()
    box = p.boxes()[-1]
    for _ in range(2):
        term.type("ok ", delay=150)
        typed += "ok "
    term.wait_received(typed)
    if active_window() != term.wid or state(box, Atspi.StateType.ACTIVE):
        raise Failure("the alert took the activation from the terminal")

    # The user switches to it and answers with a key.
    switched = datetime.datetime.now()
    xdotool("key", "alt+Tab")
    wait_for("the alert to be active", lambda: state(box, Atspi.StateType.ACTIVE), 5)
    time.sleep(1)  # the time to hear it
    xdotool("key", "Return")
    wait_label(p, "Label9", " 没有任何提醒任务")
    reader.finish()

    # What Orca said, as its log has it once it has ended.
    spoken_in_order(reader, WALK, walked)
    log(f"  Tab walked {len(WALK)} controls, each named by Orca")
    for text in (CONFIRM, "提醒任务已经开始"):
        reader.check_said(f"the box's text {text!r}", lambda u: text in u, armed, seen)
    log("  Orca read the confirmation's text and 提醒任务已经开始")
    reminder = "我要提醒您:" + TEXT
    when, said = reader.check_said("the reminder", lambda u: reminder in u, seen - datetime.timedelta(seconds=2), switched)
    late = (when - seen).total_seconds()
    log(f"  Orca said {said!r} {late:+.2f} s after the alert was seen, the terminal keeping the keyboard")
    if late > 2:
        raise Failure(f"Orca said the reminder {late:.1f} s after it came")
    activated = [w for t, w in reader.heard("window:activate") if seen <= t < switched and w.endswith("| Quorvalent")]
    if activated:
        raise Failure(f"the accessibility bus was told that the alert is active: {activated!r}")
    reader.check_said("the reminder when the user switched to it", lambda u: reminder in u, switched)
    log("  switched to with Alt+Tab, it was read again, and Return answered it")
