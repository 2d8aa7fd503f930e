#!/usr/bin/python3
"""Double Delete trashes only the heard file: while an intro sounds, the user clicks
"Delete Playing MP3 File To Recycling Bin" twice in quick succession (as a hurried or
shaky hand does). Only the file that was sounding goes to the trash; the file after it,
which nobody has heard yet, stays where it is and plays on."""

import screen
import tones
import usercase
from usercase import DELETE

INTRO = 4
PIECE = 8


class DoubleDelete(usercase.UserPathCase):
    def test_two_quick_clicks_trash_only_the_sounding_file(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third", "fourth"], PIECE)
        first, second = pieces[0], pieces[1]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)

        # A click on an entry of the file list plays it.
        screen.click(*self.file_list().row(first.path.name).centre())
        self.wait_for_sounding(first, 10, at_least=1.0)
        pressed_at = recorder.now()
        self.click_button(DELETE, repeat=2, delay_ms=80)
        sounding = recorder.audition().joined().at(pressed_at)
        self.assertIs(sounding, first, f"the first file was not sounding at the clicks; heard: {recorder.audition()}")

        self.wait_until(self.trash.names, 5, "the sounding file to reach the trash")
        self.watch(1.5)  # time for any late effect of the second click to show
        self.assertEqual(self.trash.names(), [first.path.name],
                         f"the trash should hold only the file that was sounding; heard: {recorder.audition()}")
        self.assertEqual(self.trash.original_paths(), [str(first.path)])
        for piece in pieces[1:]:
            self.assertTrue(piece.path.exists(), f"{piece.path.name} is no longer in its folder")
        entries = self.file_list().texts()
        self.assertNotIn(str(first.path), entries, "the trashed file still has its entry in the file list")
        self.assertIn(str(second.path), entries, "the next file lost its entry in the file list")
        # The file after the deleted one plays on.
        self.wait_for_sounding(second, 10, after=pressed_at, at_least=1.0)
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
