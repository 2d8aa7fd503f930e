#!/usr/bin/python3
"""A file deleted outside the program while the list plays: the user (or another program)
removes the third file of the list from its folder while the first one sounds. No message
box opens; the status line names the file; it is taken off the play list (the status line
counts one file fewer and it is not tried again when the list comes round); the audition
goes on with the files that are there."""

import re

import tones
import usercase

INTRO = 1
PIECE = 4


class FileDeletedOutside(usercase.UserPathCase):
    def test_the_audition_passes_over_it_without_a_box(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third", "fourth"], PIECE)
        first, second, third, fourth = pieces
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        self.keep_status_history()
        self.click_to_play(first, at_least=0.2)
        third.path.unlink()
        deleted_at = recorder.now()

        # Round the list twice: second, fourth, first, second, fourth.
        expected = ["second", "fourth", "first", "second", "fourth"]

        def heard_since():
            names = [s.tone.name for s in recorder.audition().joined().soundings if s.start > deleted_at]
            return names if len(names) > len(expected) or "third" in names else None

        heard = self.wait_until(heard_since, len(expected) * INTRO + 20, "the list to come round twice")
        print(f"  heard: {recorder.audition()}", flush=True)
        print(f"  the status line said: {self.status_history}", flush=True)
        self.assertEqual(heard[:len(expected)], expected,
                         f"the files that are there, in order, without the deleted one; heard: {recorder.audition()}")
        named = self.status_said(re.escape(third.path.name))
        self.assertTrue(named, "the status line never named the deleted file")
        after = self.status_history[self.status_history.index(named):]
        self.assertTrue([t for t in after if re.search(r"\bof 3\b", t)],
                        "the status line never counted the play list as 3 files after the file was named")
        self.assertFalse([t for t in after if re.search(r"\bof 4\b", t)],
                         "the status line counted 4 files in the play list after the file was named")

if __name__ == "__main__":
    usercase.main()
