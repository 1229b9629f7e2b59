"""An input method for Chinese, started for one scenario in a home of its
own, as a desktop starts it (im-config's way): ibus with ibus-libpinyin,
which Qt reaches through its own ibus plugin, or fcitx5 with its pinyin,
reached through fcitx5-frontend-qt6. The program typed through it is started
with its env."""

import os
import subprocess

from ..procs import Helper

# What im-config sets for the session, by the input method chosen.
MODULES = {"ibus": "ibus", "fcitx5": "fcitx"}

FCITX5_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
"""


class InputMethod:
    """The input method's daemon, ready to turn pinyin into Chinese."""

    def __init__(self, name, folder):
        self.name = name
        home = os.path.join(folder, f"home-{name}")
        self.home_env = {
            "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        }
        os.makedirs(self.home_env["XDG_CONFIG_HOME"])
        module = MODULES[name]
        # The program reads them as a desktop session hands them on.
        self.env = {**self.home_env, "QT_IM_MODULE": module, "GTK_IM_MODULE": module, "XMODIFIERS": f"@im={module}"}
        log = os.path.join(folder, f"{name}.log")
        if name == "ibus":
            # Without its panel: as it starts, the panel switches to the engine
            # of the locale's keyboard (and sets the X keymap for it), and it
            # draws only the list of candidates, which the program never sees.
            self.helper = Helper("ibus-daemon", ["ibus-daemon", "--xim", "--replace", "--panel", "disable"], log,
                                 dict(self.home_env, IBUS_ENABLE_SYNC_MODE="0"))

            def pinyin():
                # The user picks the pinyin engine, once the daemon answers.
                self._tool("ibus", "engine", "libpinyin")
                return self._tool("ibus", "engine") == "libpinyin"

            self.helper.ready("ibus with its pinyin engine", pinyin, 20)
        else:
            config = os.path.join(self.home_env["XDG_CONFIG_HOME"], "fcitx5")
            os.makedirs(config)
            with open(os.path.join(config, "profile"), "w") as f:
                f.write(FCITX5_PROFILE)
            # Pinyin on from the start in every window, as a user who switched it on once.
            with open(os.path.join(config, "config"), "w") as f:
                f.write("[Behavior]\nActiveByDefault=True\nShareInputState=All\n")
            self.helper = Helper("fcitx5", ["fcitx5", "--replace"], log, self.home_env)
            self.helper.ready("fcitx5", lambda: self._tool("fcitx5-remote") in ("1", "2"), 20)

    def _tool(self, *command):
        """What a command-line tool of the input method prints, with the daemon's home."""
        done = subprocess.run(command, env=dict(os.environ, **self.home_env), capture_output=True, text=True)
        return done.stdout.strip()

    def stop(self):
        self.helper.stop()
