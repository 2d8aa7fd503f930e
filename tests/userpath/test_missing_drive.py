#!/usr/bin/python3
"""Starting with a drive unplugged keeps its entries: the user's file list names files on a
drive that is not there now (their folder is missing too), files that are there, and a file
that was deleted from a folder that is there. Started, the program keeps the entries on the
missing drive in the file list but does not play them (the play list has only the files
that are there, and no box or note about the others); it drops the deleted file as before.
Closed, the stored list still has the entries on the missing drive."""

import re

import screen
import tones
import usercase

INTRO = 1


class MissingDrive(usercase.UserPathCase):
    def test_entries_on_a_missing_drive_are_kept_but_not_played(self):
        here, also_here = tones.make_tones(self.work / "Music", ["here", "also here"], 3)
        drive = self.work / "Unplugged drive"
        away, also_away = drive / "Music" / "away.mp3", drive / "Other" / "also away.mp3"
        deleted = self.work / "Music" / "deleted.mp3"
        stored_files = [away, here.path, deleted, also_away, also_here.path]
        self.stored.write(files=stored_files, play_in_order=True, intro_seconds=INTRO, volume=100)
        kept = [str(away), str(here.path), str(also_away), str(also_here.path)]
        self.launch()
        self.keep_status_history()
        self.wait_until(lambda: self.file_list().texts() == kept, 15,
                        f"the file list to show {kept} (the deleted file dropped)")

        recorder = self.record([here, also_here])
        screen.click(*self.file_list().row(here.path.name).centre())  # a click on an entry plays it
        self.wait_until(lambda: len(recorder.audition().joined().soundings) >= 4, 4 * INTRO + 15,
                        "the list to come round")
        heard = recorder.audition().joined()
        print(f"  heard: {heard}", flush=True)
        print(f"  the status line said: {self.status_history}", flush=True)
        self.assertEqual(heard.names()[:4], ["here", "also here", "here", "also here"], f"heard: {heard}")
        self.assertTrue(self.status_said(r"\b1 of 2\b"), "the play list does not hold just the two files that are there")
        self.assertFalse(self.status_said(r"\bof [3-9]\b"), "the play list holds more than the files that are there")
        self.assertFalse(self.status_said(re.escape(away.name)) or self.status_said(re.escape(also_away.name)),
                         "a file on the missing drive was tried")

        screen.press_close_button(self.window)
        self.assertIsNotNone(self.program.wait_exit(10), "the window's close button did not close the program")
        self.assertEqual(self.stored.files(), kept, "the stored file list after the close")


if __name__ == "__main__":
    usercase.main()
