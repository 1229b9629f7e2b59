"""The program seen from outside: one run of it, its main window's controls
found as a user finds them, its message boxes read and answered."""

import os
import subprocess

from .atspi import Atspi, child_named, children, enabled, extents, role, showing, text_of
from .base import Failure, wait_for
from .clock import TIME_RE
from .x11 import window_named, x_windows, xdotool

MAIN_TITLE = "Quorvalent2.0"
BOX_TITLE = "Quorvalent"
TASK_PREFIX = "时提醒您："
CONFIRM = "您确定输入的项目正确吗？注意时间格式为24小时制。"
# What the boxes' buttons read: Qt's own Chinese texts, whatever the system's language.
BUTTON = {"OK": "确定", "Cancel": "取消"}
# The boxes that answer the user are alerts, the reminders that come by themselves notifications.
BOX_ROLES = ("alert", "notification")
HOVER = (255, 255, 128)  # the frame a control shows while the pointer is over it


class Program:
    """One run of the program, seen from outside. launch() only starts it;
    wait_up() waits until its main window is on the screen."""

    def __init__(self, executable, logfile, env=None, args=()):
        self.executable = executable
        self.folder = os.path.dirname(executable)
        env = {**os.environ, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb", **(env or {})}
        env = {k: v for k, v in env.items() if v is not None}  # None: not set at all
        self.logfile = open(logfile, "ab")
        self.proc = subprocess.Popen(
            [executable, *args], cwd="/", env=env, stdin=subprocess.DEVNULL, stdout=self.logfile, stderr=self.logfile
        )
        self.pid = self.proc.pid
        self.app = self.window = None
        self._controls = None

    def wait_up(self):
        self.app = wait_for("the program on the accessibility bus", self._find_app, 20)
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(f'the main window "{MAIN_TITLE}"', self._find_main, 20)
        self.wait_mapped()
        self.controls()  # while the clock still has its first tooltip
        return self

    def _find_app(self):
        if self.proc.poll() is not None:
            raise Failure(f"the program ended at start-up with exit code {self.proc.returncode}")
        for app in children(Atspi.get_desktop(0)):
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def _find_main(self):
        for w in children(self.app):
            if role(w) == "filler" and w.get_name() == MAIN_TITLE and showing(w):
                return w
        return None

    def wait_mapped(self):
        """Waits until the main window and every box are on the screen, not
        only known to the program: a click before that lands on nothing."""
        wait_for("the program's windows to be mapped", lambda: len(x_windows(self.pid)) >= 1 + len(self.boxes()), 10)

    def main_wid(self):
        """The main window's X window, while it is mapped."""
        return window_named(self.pid, MAIN_TITLE)

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout, when="later"):
        """The program's exit code once it has ended (negative: the signal)."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {timeout} s {when}")

    def quit(self):
        """Ends it as a user does, 退出 → 确定, and checks that it ended with 0."""
        click(self["Command7"], "退出")
        answer(self, "确定退出吗?", ["OK", "Cancel"])
        self.check_ended("退出 → 确定")

    def check_ended(self, after):
        code = self.wait_exit(10, f"after {after}")
        if code != 0:
            raise Failure(f"the program ended with exit code {code} after {after}")

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()
        self.logfile.close()

    # The controls, found as a user finds them: by caption, by tooltip, and
    # left to right where several look alike. The keys are their objectNames.
    def controls(self):
        if self._controls is None:
            found = {}
            numbers, lists = [], []
            for c in children(self.window):
                r, name, tip = role(c), c.get_name(), c.get_description()
                if r == "label" and tip == "现在的时间":
                    found["Label3"] = c
                elif r == "label" and tip == "当前的状态":
                    found["Label9"] = c
                elif r == "text" and tip == "请输入数字":
                    numbers.append(c)
                elif r == "text":
                    found["Text4"] = c
                elif r == "list":
                    lists.append(c)
                else:
                    key = {
                        ("push button", "确定"): "Command5",
                        ("push button", "添加任务"): "Command9",
                        ("push button", "开始执行"): "Command18",
                        ("push button", "退出"): "Command7",
                        ("check box", "多任务"): "Check1",
                        ("check box", "隐藏多任务工具"): "Check2",
                    }.get((r, name))
                    if key:
                        found[key] = c
            if len(numbers) != 3 or len(lists) != 2:
                raise Failure(f"expected 3 number fields and 2 lists, found {len(numbers)} and {len(lists)}")
            # Order by position once the window shows them; the tree order is the fallback.
            for i, c in enumerate(sorted(numbers, key=lambda c: extents(c)[0])):
                found[f"Text{i + 1}"] = c
            if all(showing(c) for c in lists):
                lists.sort(key=lambda c: extents(c)[0])
            found["List1"], found["List2"] = lists
            needed = {"Label3", "Label9", "Text4", "Command5", "Command9", "Command18", "Command7", "Check1"}
            missing = needed - set(found)
            if missing:
                raise Failure("controls not found in the main window: " + ", ".join(sorted(missing)))
            self._controls = found
        return self._controls

    def __getitem__(self, name):
        return self.controls()[name]

    def button(self, caption):
        return child_named(self.window, "push button", caption)

    def clock(self):
        text = self["Label3"].get_name()
        if not TIME_RE.match(text):
            raise Failure(f"the clock Label3 shows {text!r}, not a time as H:mm:ss")
        return text

    def rows(self, name):
        return [item.get_name() for item in children(self[name])]

    def boxes(self):
        """The message boxes on the screen, oldest first."""
        # A box that is going away may leave an empty place in the tree for a moment.
        return [w for w in children(self.app) if w is not None and role(w) in BOX_ROLES and showing(w)]

    def check_main_back(self, after):
        wait_for(f"the main window to be shown after {after}", lambda: showing(self.window), 5)
        wait_for(f"the main window to take input after {after}", lambda: enabled(self["Command7"]), 5)
        if not self.alive():
            raise Failure(f"the program ended after {after}")


# --- a click, and the message boxes: read, then answered as a user does -------


def click(acc, what):
    x, y, w, h = extents(acc)
    if w <= 0 or h <= 0:
        raise Failure(f"{what} is not on the screen (extents {w}x{h})")
    xdotool("mousemove", x + w // 2, y + h // 2, "click", "1")


def box_text(box):
    """The one text the box shows; None while it has not come up yet."""
    labels = [text_of(c) for c in children(box) if role(c) == "text" and showing(c) and text_of(c)]
    if len(labels) > 1:
        raise Failure(f"a message box with {len(labels)} texts: {labels!r}")
    return labels[0] if labels else None


def box_buttons(box):
    found = {}
    for c in children(box):
        for b in [c] + children(c):
            if role(b) == "push button" and showing(b):
                found[b.get_name()] = b
    return found


def expect_box(program, text, buttons, timeout=10):
    """Waits for a new box with text and these buttons; returns it and its buttons by "OK"/"Cancel"."""
    box = wait_for(f"the box {text!r}", lambda: (program.boxes() or [None])[-1], timeout)
    # Its contents arrive with the window; wait until the text is readable.
    shown = wait_for(f"the text of the box {text!r}", lambda: box_text(box), 5)
    if shown != text:
        raise Failure(f"box reads {shown!r}, expected {text!r}")
    if box.get_name() != BOX_TITLE:
        raise Failure(f"box {text!r} has the title {box.get_name()!r}, expected {BOX_TITLE!r}")
    found = wait_for(f"the buttons of the box {text!r}", lambda: box_buttons(box), 5)
    want = [BUTTON[b] for b in buttons]
    if sorted(found) != sorted(want):
        raise Failure(f"box {text!r} has the buttons {sorted(found)}, expected {sorted(want)}")
    return box, {b: found[BUTTON[b]] for b in buttons}


def press(program, box, button, what="the button"):
    program.wait_mapped()
    click(button, what)
    wait_for(f"the box to close after {what}", lambda: box not in program.boxes(), 5)


def answer(program, text, buttons, which="OK"):
    box, found = expect_box(program, text, buttons)
    press(program, box, found[which], f"the {which} button")
