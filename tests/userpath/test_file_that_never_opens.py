#!/usr/bin/python3
"""A file that never opens (a FIFO nobody writes to, as a stalled network mount behaves) costs
only its own turn: with f1, x.mp3 (the FIFO), f2 and f3 in order, the audition passes over x
and plays f2 and f3, also after the user went onto x with Next and pressed Stop and Start."""

import os

import tones
import usercase
from usercase import NEXT, START, STOP

INTRO = 2
# A file not ready in 5 s counts as failed; a little more for a busy machine.
ITS_TURN = 7


class FileThatNeverOpens(usercase.UserPathCase):
    def test_the_files_after_it_play(self):
        f1, f2, f3 = tones.make_tones(self.work, ["f1", "f2", "f3"], 8)
        fifo = self.work / "x.mp3"
        os.mkfifo(fifo)
        self.stored.write(files=[f1.path, fifo, f2.path, f3.path], play_in_order=True, intro_seconds=INTRO,
                          volume=100)
        self.launch()
        self.keep_status_history()
        recorder = self.record([f1, f2, f3])
        self.click_button(START)
        self.wait_for_sounding(f1, 10, at_least=0.5)
        # On its own: f1, x's turn, f2, f3.
        self.wait_for_sounding(f3, 3 * INTRO + ITS_TURN + 5, at_least=0.5)
        heard = recorder.audition().joined()
        self.assertEqual(heard.names()[:3], ["f1", "f2", "f3"], f"heard: {heard}")
        # Onto x with Next from f1, then Stop and Start.
        self.wait_for_sounding(f1, 3 * INTRO + ITS_TURN + 5, after=recorder.now(), at_least=0.3)
        self.click_button(NEXT)
        self.watch(0.5)
        self.click_button(STOP)
        self.wait_until(lambda: self.caption_is(START), 5, "the button to read Start again")
        after = recorder.now()
        self.click_button(START)
        self.wait_for_sounding(f2, ITS_TURN + 5, after=after, at_least=0.5)
        self.wait_for_sounding(f3, INTRO + 5, after=after, at_least=0.5)
        for name in ("f2.mp3", "f3.mp3"):
            self.assertIsNone(self.status_said(f"Could not play \u201c{name}\u201d"), self.status_history)


if __name__ == "__main__":
    usercase.main()
