#!/usr/bin/python3
"""A sound server that is not there, and one that goes away: a user starts the program while
the desktop's sound server is down and presses Start: the audition goes on silently (the
intros end and the next begins, Next works), the status line says why nothing is heard, and no
box opens. The sound server comes up: the intro the audition is in is heard within 2 s. It is
killed in the middle of an intro and started again: the same."""

import time

import soundserver
import tones
import usercase
from usercase import NEXT, START

INTRO = 4
# How soon after the sound server is back its sound is heard: the program tries again every
# 1.5 s and opens the output in well under 0.5 s.
BACK_WITHIN = 2.0
# The recorder needs a moment to start recording after the server is back.
RECORDER_SLACK = 0.5


class SoundServerGoes(usercase.UserPathCase):
    def heard_again_within(self, pieces, since):
        """Starts recording the new server and waits for any of `pieces` to be heard; returns the
        seconds from `since` (time.monotonic()) to the first sound."""
        recorder = self.record(pieces)
        sounding = self.wait_until(lambda: next(iter(recorder.audition().soundings), None), BACK_WITHIN + 5,
                                   "sound once the sound server was back")
        return recorder.started + sounding.start - since

    def piece_shown(self):
        text = self.screen.status_text()
        return next((name for name in "abcd" if f"{name}.mp3" in text), None)

    def test_the_audition_goes_on_without_sound_and_is_heard_again(self):
        pieces = tones.make_tones(self.work, ["a", "b", "c", "d"], 30)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        soundserver.kill()
        self.launch()
        self.keep_status_history()
        self.click_button(START)
        self.wait_until(lambda: self.status_said(r"^No sound output: "), 10, "the status line to say there is no sound")
        # The audition keeps its own time: a's intro ends and b's begins, silently.
        self.wait_until(lambda: self.piece_shown() == "b", INTRO + 5, "b's turn without sound")
        self.click_button(NEXT)
        self.wait_until(lambda: self.piece_shown() == "c", 3, "Next to go on to c without sound")
        self.assertIn("No sound output: ", self.screen.status_text())
        soundserver.start()
        back = time.monotonic()
        delay = self.heard_again_within(pieces, back)
        print(f"  heard {delay:.2f} s after the sound server came up", flush=True)
        self.assertLess(delay, BACK_WITHIN + RECORDER_SLACK)
        self.watch(0.5)
        self.assertEqual(self.recorder.audition().soundings[0].tone.name, self.piece_shown() or "?",
                         f"heard {self.recorder.audition()} while the status line says {self.screen.status_text()!r}")
        self.assertNotIn("No sound output", self.screen.status_text())

        # The sound server dies in the middle of an intro.
        self.recorder.stop()
        self.recorder = None
        told = len([t for t in self.status_history if t.startswith("No sound output: ")])
        soundserver.kill()
        shown = self.piece_shown()
        self.wait_until(lambda: "No sound output: " in self.screen.status_text(), 5,
                        "the status line to say the sound went")
        self.click_button(NEXT)
        self.wait_until(lambda: self.piece_shown() not in (shown, None), 3, "Next to work without sound")
        soundserver.start()
        back = time.monotonic()
        delay = self.heard_again_within(pieces, back)
        print(f"  heard {delay:.2f} s after the sound server came up again", flush=True)
        self.assertLess(delay, BACK_WITHIN + RECORDER_SLACK)
        self.assertGreater(len([t for t in self.status_history if t.startswith("No sound output: ")]), told)


if __name__ == "__main__":
    usercase.main()
