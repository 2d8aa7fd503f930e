#!/usr/bin/python3
"""Settings on a full disk and on a read-only one. The settings folder (XDG_CONFIG_HOME) is a
small disk of its own (a 256 KiB tmpfs) holding a session's lists and settings, filled up
to the last byte. The program starts: one box says it cannot save in that folder because
the disk is full, and nothing else does. The user takes an entry off the file list and moves
the volume slider: the status line says the saving waits; the stored lists and settings stay
whole as they were. Room is made: within seconds both changes are stored, and the status
line says so. Killed outright and started again, it has the list and the volume the user
left. Then the disk turns read-only: one box names that, and a SIGTERM still ends the program
promptly, leaving the stored files whole."""

import errno
import re
import signal
import subprocess

import pyatspi

import screen
import stored
import tones
import usercase

TINY_DISK = "size=256k"
RETRY_LIMIT = 15  # seconds: the program tries again every few seconds
PROMPT_EXIT = 8  # seconds, the close's wait for a write included
CANNOT_SAVE = r"cannot save its settings and lists in"
WAITING = r"cannot be saved in .*trying again"


def mount(*arguments):
    return subprocess.run(["mount", *arguments], capture_output=True, text=True)


class FullDisk(usercase.UserPathCase):
    def setUp(self):
        super().setUp()
        self.config = stored.config_home()
        result = mount("-t", "tmpfs", "-o", TINY_DISK, "tmpfs", str(self.config))
        if result.returncode != 0:
            self.skipTest(f"a small disk cannot be mounted here (needs root): {result.stderr.strip()}")
        self.addCleanup(self.unmount)
        self.filler = self.config / "filler"

    def unmount(self):
        self.end_run()
        if subprocess.run(["umount", str(self.config)], capture_output=True).returncode != 0:
            subprocess.run(["umount", "-l", str(self.config)], capture_output=True)

    def fill_the_disk(self):
        with open(self.filler, "ab", buffering=0) as filler:
            try:
                while True:
                    filler.write(b"\0" * 4096)
            except OSError as error:
                self.assertEqual(error.errno, errno.ENOSPC, f"filling the disk failed otherwise: {error}")

    def stored_state(self):
        return (self.stored.files(), self.stored.settings_path.read_text(encoding="utf-8"))

    def volume(self):
        return self.wait_until(lambda: self.screen.find(pyatspi.ROLE_SLIDER), 10, "the volume slider")

    def test_full_then_room_then_read_only(self):
        pieces = tones.make_tones(self.work / "Music", ["first", "second", "third"], 3)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=3, volume=60)
        self.fill_the_disk()
        before = self.stored_state()

        with self.expecting_box(CANNOT_SAVE) as boxes:
            self.launch()
            self.keep_status_history()
            self.wait_until(lambda: self.file_list().count() == 3, 15, "the three stored entries")
            # A double-click takes an entry off the file list; keys move the slider.
            screen.double_click(*self.file_list().row(pieces[2].path.name).centre())
            self.wait_until(lambda: self.file_list().count() == 2, 10, "the entry to leave the file list")
            screen.click(*self.volume().centre())
            for key in ["Right", "Right", "Right"]:
                screen.press_keys(key)
                self.watch(0.3)
            self.wait_until(lambda: self.status_said(WAITING), 10, "the status line to say the saving waits")
            self.watch(2.0)
        print(f"  boxes: {boxes}", flush=True)
        print(f"  status line: {self.status_history}", flush=True)
        self.assertEqual(len(boxes), 1, "one box, and only one, says the settings cannot be saved")
        self.assertIn(str(self.config), boxes[0], "the box names the settings folder")
        self.assertRegex(boxes[0], "full", "the box says the disk is full")
        self.assertEqual(self.stored_state(), before, "the stored lists or settings changed on the full disk")

        with self.subTest("room again: the changes are stored"):
            shown_volume = self.volume().accessible.queryValue().currentValue
            self.filler.unlink()
            self.wait_until(lambda: self.stored.files() == [str(p.path) for p in pieces[:2]]
                            and f"Volume%20Level={int(shown_volume)}" in self.stored.settings_path.read_text(),
                            RETRY_LIMIT, "the list and the volume to be stored once there is room")
            self.wait_until(lambda: self.status_said(r"saved again"), 5, "the status line to say it saves again")

        with self.subTest("killed and started again: the list and the volume the user left"):
            self.program.send(signal.SIGKILL)
            self.program.wait_exit(10)
            self.end_run()
            self.launch()
            self.wait_until(lambda: self.file_list().texts() == [str(p.path) for p in pieces[:2]], 15,
                            "the two entries left")
            self.assertEqual(self.volume().accessible.queryValue().currentValue, shown_volume)

        with self.subTest("a read-only disk: one box, and SIGTERM still ends it promptly"):
            result = mount("-o", "remount,ro", str(self.config))
            self.assertEqual(result.returncode, 0, result.stderr)
            before = self.stored_state()
            with self.expecting_box(CANNOT_SAVE) as boxes:
                screen.click(*self.volume().centre())
                for key in ["Left", "Left"]:
                    screen.press_keys(key)
                    self.watch(0.3)
                self.wait_until(lambda: boxes, 10, "a box saying the settings cannot be saved")
                self.watch(1.0)
            self.assertEqual(len(boxes), 1, f"boxes: {boxes}")
            self.assertRegex(boxes[0], "read-only")
            self.program.terminate()
            code = self.program.wait_exit(PROMPT_EXIT)
            self.assertIsNotNone(code, f"the program did not end within {PROMPT_EXIT} s of SIGTERM")
            self.assertEqual(self.stored_state(), before, "the stored lists or settings changed on a read-only disk")


if __name__ == "__main__":
    usercase.main()
