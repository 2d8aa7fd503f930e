#!/usr/bin/python3
"""A settings file that cannot be written: while the program runs, its settings file is
replaced by a folder of the same name (permissions would not stop the root user, a folder
does). The user then moves the volume slider and types in the intro box, again and again.
One box at most says the settings cannot be written; the later failures go to the status
line. And SIGTERM (log-out) still ends the program promptly, also while that box is open."""

import re
import shutil

import pyatspi

import screen
import stored
import usercase

PROMPT_EXIT = 5  # seconds
CANNOT_WRITE = r"(?i)cannot (be )?(write|save)|could not (be )?(written|saved)|not writable"


class UnwritableSettings(usercase.UserPathCase):
    def break_settings_file(self):
        settings = stored.config_home() / "Tarnwick.ini"
        settings.unlink()
        settings.mkdir()
        self.addCleanup(lambda: shutil.rmtree(settings, ignore_errors=True))

    def slider(self):
        return self.wait_until(lambda: self.screen.find(pyatspi.ROLE_SLIDER), 10, "the volume slider")

    def test_one_box_then_the_status_line(self):
        self.stored.write(play_in_order=True, intro_seconds=2, volume=60)
        self.launch()
        self.keep_status_history()
        self.break_settings_file()

        with self.expecting_box(CANNOT_WRITE, answer=("OK",)) as boxes:
            screen.click(*self.slider().centre())
            self.watch(1.0)
            for key in ["Left", "Left", "Right", "Left"]:
                screen.press_keys(key)
                self.watch(0.4)
            screen.click(*self.intro_box().centre())
            screen.press_keys("End")
            for key in ["3", "BackSpace", "4", "BackSpace"]:
                screen.press_keys(key)
                self.watch(0.4)
            self.watch(1.0)
        print(f"  boxes: {boxes}", flush=True)
        print(f"  the status line said: {self.status_history}", flush=True)
        self.assertLessEqual(len(boxes), 1, f"{len(boxes)} boxes said the settings cannot be written")
        later = [t for t in self.status_history if re.search(CANNOT_WRITE, t)]
        self.assertTrue(later, "the status line never said the settings cannot be written")

        self.program.terminate()
        code = self.program.wait_exit(PROMPT_EXIT)
        self.assertIsNotNone(code, f"the program did not end within {PROMPT_EXIT} s of SIGTERM")

    def test_sigterm_while_the_box_is_open(self):
        self.stored.write(play_in_order=True, intro_seconds=2, volume=60)
        self.launch()
        self.break_settings_file()
        with self.expecting_dialog(CANNOT_WRITE):
            screen.click(*self.slider().centre())
            box = self.dialog(CANNOT_WRITE)
            print(f"  open: {box}", flush=True)
            self.program.terminate()
            code = self.program.wait_exit(PROMPT_EXIT)
        self.assertIsNotNone(code, f"the program did not end within {PROMPT_EXIT} s of SIGTERM while the box "
                             "was open")


if __name__ == "__main__":
    usercase.main()
