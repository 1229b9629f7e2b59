"""What the end-to-end scenarios are built from: the real program under Xvfb,
driven from outside as a user would (clicks and keys through xdotool), what
its windows show read back through the accessibility bus (AT-SPI).

A module per job; each uses only those listed above it:

    base.py      the run's log, Failure, wait_for(), output() of a tool
    procs.py     Helper: a process of the run's own; the session bus's services
    x11.py       the X server (Display: Xvfb, the keys bound); what the window
                 manager says of the windows (stacking, active_window ...);
                 the pixels on the screen
    atspi.py     the accessibility tree: roles, states, extents, texts
    clock.py     times as the program's clock writes them, across midnight
    program.py   Program: one run of it, its controls by objectName, its
                 boxes; click(), expect_box(), answer()
    user.py      what a user does: types, sets the single reminder, adds
                 tasks, catches and dismisses alerts, opens a context menu
    terminal.py  Terminal: another program, being typed into
    desktop/     the desktop's parts, a module each (window managers, the
                 notification area, weston), and Setting, which starts the
                 parts a scenario asks for
    registry.py  @scenario, and the Stage a scenario runs on

A scenario is a function of a Stage, registered with @scenario in a module of
scripts/e2e_cases/. The runner (scripts/e2e.py) gives it a fresh folder with
the program in it and the screen, window manager and notification area it
asks for; the scenario starts the program itself, and whatever it started is
ended after it, pass or fail. For example:

    from e2elib.base import wait_for
    from e2elib.clock import clock_text, seconds_of
    from e2elib.program import BOX_TITLE, answer
    from e2elib.registry import scenario
    from e2elib.user import arm_single
    from e2elib.x11 import above, active_window, window_named

    @scenario("typed-elsewhere", wm=("openbox", "kwin", "mutter"), tray=True,
              screen="1024x768", texts=["提醒"])
    def typed_elsewhere(s):  # one case per window manager: typed-elsewhere-kwin ...
        p = s.start()                       # in s.folder; main window up and mapped
        armed = arm_single(p, clock_text(seconds_of(p.clock()) + 8), "提醒")
        term = s.terminal()                 # an xterm, clicked into: it has the keys
        term.type("hello ")
        term.wait_received("hello ")        # what reached it, byte for byte
        box = wait_for("the alert", lambda: window_named(p.pid, BOX_TITLE), 15)
        if not above(box, term.wid): ...    # _NET_CLIENT_LIST_STACKING
        if active_window() != term.wid: ... # _NET_ACTIVE_WINDOW
        answer(p, "我要提醒您:提醒", ["OK"])  # its text checked, 确定 clicked
        again = s.launch()                  # the same folder once more, not waited for
        if again.wait_exit(5) != 0: ...     # its real exit code
        elsewhere = s.start(s.new_folder("other"))
        elsewhere.quit()                    # 退出 → 确定, and exit code 0

Window managers are named by the keys of WINDOW_MANAGERS. Every character a
scenario types that no key carries must be in its texts: they are bound to
keys before anything starts. Clicks go where the pointer is, to whatever
window is on top there, as a user's do.

Where a new piece goes:
- a scenario: into the module of e2e_cases/ of its theme; a new theme's
  module is named in e2e_cases.MODULES;
- a window manager: a WindowManagerKind in WINDOW_MANAGERS (desktop/wm.py);
- another part of the desktop (an input method, a screen reader): a module
  of its own in desktop/, as its docstring says;
- a control of the main window: Program.controls() (program.py); something
  more a user does with it: user.py.
"""
