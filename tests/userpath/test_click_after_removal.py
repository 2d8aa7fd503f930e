#!/usr/bin/python3
"""A click after a removal plays the clicked file: with the list stopped, the user removes an
entry from the file list with a double-click (its first click starts that file, which goes on
sounding once its entry has gone) and then clicks the entry that moved up into its place. The
clicked file is the one heard, and Delete then moves that file to the trash, never the removed
one (which was only taken off the list)."""

import screen
import tones
import usercase
from usercase import DELETE

INTRO = 6
PIECE = 8


class ClickAfterRemoval(usercase.UserPathCase):
    def test_the_clicked_entry_plays_and_is_the_one_deleted(self):
        pieces = tones.make_tones(self.work, ["a", "b", "c", "d"], PIECE)
        a, b, c, d = pieces
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        file_list = self.file_list()

        # Stopped, the user double-clicks b: the first click of the two starts b, the
        # double-click takes b off the list, and b sounds on.
        screen.double_click(*file_list.row(b.path.name).centre())
        self.wait_until(lambda: str(b.path) not in file_list.texts(), 5, "b to leave the file list")
        self.assertEqual(file_list.texts(), [str(a.path), str(c.path), str(d.path)])
        self.wait_for_sounding(b, 10, at_least=1.0)

        clicked_at = recorder.now()
        screen.click(*file_list.row(c.path.name).centre())
        heard = self.wait_until(lambda: [s for s in recorder.audition().after(clicked_at).soundings
                                         if s.start > clicked_at and s.length >= 1.0],
                                10, "an intro to start after the click on c")[0]

        deleted_at = recorder.now()
        self.click_button(DELETE)
        self.wait_until(self.trash.names, 5, "Delete to move a file to the trash")
        self.watch(1.0)
        self.assertIs(heard.tone, c, f"the click on c played {heard.tone.name}, and Delete then moved "
                      f"{self.trash.names()} to the trash; heard: {recorder.audition()}")
        self.assertIs(recorder.audition().joined().at(deleted_at), c, f"heard: {recorder.audition()}")
        self.assertEqual(self.trash.names(), [c.path.name], "Delete should move the file heard, c, to the trash")
        self.assertTrue(b.path.exists(), "b was only taken off the list, yet it left its folder")
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
