"""What the end-to-end scenarios are built from: the real program under Xvfb,
driven from outside as a user would (clicks and keys through xdotool), what
its windows show read back through the accessibility bus (AT-SPI).

A scenario is a function of a Stage, registered with @scenario in a module of
scripts/e2e_cases/. The runner (scripts/e2e.py) gives it a fresh folder with
the program in it and the screen, window manager and notification area it
asks for; the scenario starts the program itself, and whatever it started is
ended after it, pass or fail. For example:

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
        again = s.launch()                  # the same folder once more, not waited for
        if again.wait_exit(5) != 0: ...     # its real exit code
        elsewhere = s.start(s.new_folder("other"))
        elsewhere.quit()                    # 退出 → 确定, and exit code 0

Window managers are named by the keys of WINDOW_MANAGERS. Every character a
scenario types that no key carries must be in its texts: they are bound to
keys before anything starts. Clicks go where the pointer is, to whatever
window is on top there, as a user's do.
"""
