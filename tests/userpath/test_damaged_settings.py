#!/usr/bin/python3
"""A settings file of garbage (2,000 random bytes, as a disk fault or a wrong copy leaves
it): at the start one box says it could not be read and where it was kept, and no other box
comes; the window shows the defaults (play randomly, intros of 10 seconds). The garbage is
kept byte for byte under its damaged name, and the new settings file holds only what the
user sets, none of the garbage."""

import random
import re

import pyatspi

import screen
import usercase

DAMAGED = r"could not be read .* kept as (\S+), and Brindlecue starts with default settings"


class DamagedSettings(usercase.UserPathCase):
    def test_garbage_is_set_aside_once_with_defaults(self):
        garbage = random.Random(9).randbytes(2000)
        self.stored.settings_path.parent.mkdir(parents=True, exist_ok=True)
        self.stored.settings_path.write_bytes(garbage)

        with self.expecting_box(DAMAGED) as boxes:
            self.start_program()
            self.wait_until(lambda: boxes, usercase.LAUNCH_TIMEOUT, "the box saying the settings were set aside")
        self.launch_settled()
        self.assertEqual(len(boxes), 1, f"boxes: {boxes}")
        kept = re.search(DAMAGED, boxes[0], re.S).group(1)
        self.assertRegex(kept, r"Tarnwick\.ini\.damaged-")
        with open(kept, "rb") as file:
            self.assertEqual(file.read(), garbage, "the damaged file was not kept as it was")

        self.assertTrue(self.option_checked(usercase.PLAY_RANDOMLY), "not the default order")
        self.assertEqual(self.intro_seconds_shown(), "10")
        screen.click(*self.screen.find(pyatspi.ROLE_SLIDER).centre())
        screen.press_keys("Right")
        self.wait_until(lambda: self.stored.settings_path.exists()
                        and "Volume%20Level=" in self.stored.settings_path.read_text(encoding="utf-8"),
                        10, "the new volume to be stored")
        text = self.stored.settings_path.read_text(encoding="utf-8")
        self.assertTrue(text.startswith("[Brindlecue]\n"), f"the new settings file: {text!r}")
        self.assertNotIn("[General]", text)

    def launch_settled(self):
        """The rest of launch(): the window up and in the keyboard's focus."""
        self.wait_until(lambda: self.screen.button(usercase.START), usercase.LAUNCH_TIMEOUT,
                        "the window with its Start Playing button")
        self.wait_until(lambda: screen.focus_window_of(self.program.pid), 10, "the window to be visible")
        self.window = screen.visible_windows_of(self.program.pid)[-1]


if __name__ == "__main__":
    usercase.main()
