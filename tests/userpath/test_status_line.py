#!/usr/bin/python3
"""The status line says what is true: while an intro plays it counts the seconds left;
after Pause it says Paused, with the seconds left, which stand still while nothing plays;
after Stop it no longer counts seconds left, and says Stopped."""

import re

import tones
import usercase
from usercase import PAUSE, RESUME, START, STOP

INTRO = 6
LEFT = re.compile(r"(\d+) s left")


class StatusLine(usercase.UserPathCase):
    def test_paused_and_stopped_are_said(self):
        pieces = tones.make_tones(self.work, ["first", "second"], 9)
        first = pieces[0]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        self.click_to_play(first, at_least=1.5)
        self.wait_until(lambda: LEFT.search(self.screen.status_text()), 5, "the status line to count seconds left")

        with self.subTest("paused"):
            self.click_button(PAUSE)
            self.wait_until(lambda: self.caption_is(RESUME), 5, "the button to read Resume")
            said = self.wait_until(lambda: re.search(r"\bpaused\b", self.screen.status_text(), re.I), 5,
                                   "the status line to say Paused")
            paused = said.string
            print(f"  paused: {paused!r}", flush=True)
            self.assertRegex(paused, LEFT, "the status line does not say how many seconds are left")
            self.watch(2.5)
            later = self.screen.status_text()
            print(f"  2.5 s later: {later!r}", flush=True)
            self.assertEqual(later, paused, "the status line changed while paused")
            self.click_button(RESUME)
            self.wait_until(lambda: self.caption_is(PAUSE), 5, "the button to read Pause")
            self.wait_until(lambda: not re.search(r"\bpaused\b", self.screen.status_text(), re.I), 5,
                            "the status line to stop saying Paused")

        with self.subTest("stopped"):
            self.click_button(STOP)
            self.wait_until(lambda: self.caption_is(START), 5, "the button to read Start Playing")
            self.watch(1.0)
            stopped = self.screen.status_text()
            print(f"  stopped: {stopped!r}", flush=True)
            self.assertNotRegex(stopped, LEFT, "after Stop the status line still counts seconds left")
            self.assertRegex(stopped, re.compile(r"\bstopped\b", re.I), "after Stop the status line does not say Stopped")
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
