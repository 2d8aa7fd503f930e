#!/usr/bin/python3
"""Typing an intro length that is no use: while the list plays in order with 2 s intros,
the user types "0" into the intro box, presses Next, and then clears the box. No message
box opens; the intros stay 2 s long, the last length that was any use; the status line
names the text that was no use; the box takes no letters or signs; and the window's close
button still closes the program."""

import screen
import tones
import usercase
from usercase import NEXT

INTRO = 2
PIECE = 6
TOLERANCE = 0.3


class BadIntroLength(usercase.UserPathCase):
    def type_into_intro_box(self, keys=(), text=""):
        """Clicks into the intro box, selects what it holds, and presses `keys`, then types `text`."""
        screen.click(*self.intro_box().centre())
        screen.press_keys("ctrl+a")
        for key in keys:
            screen.press_keys(key)
        if text:
            screen.type_text(text)

    def check_whole_intros(self, since, expected):
        """Waits until the intros that begin after `since` (seconds of the recording) have
        sounded, and checks they are the `expected` pieces, each of the last good length."""
        recorder = self.recorder

        def ended():
            begun = [s for s in recorder.audition().joined().soundings if s.start >= since]
            return begun[:len(expected)] if len(begun) > len(expected) else None

        heard = self.wait_until(ended, len(expected) * INTRO + 15, f"{len(expected)} intros to end")
        print(f"  heard: {recorder.audition()}", flush=True)
        self.assertEqual([s.tone.name for s in heard], [p.name for p in expected], f"heard: {recorder.audition()}")
        for sounding in heard:
            self.assertAlmostEqual(sounding.length, INTRO, delta=TOLERANCE,
                                   msg=f"{sounding.tone.name}'s intro lasted {sounding.length:.2f} s, not the "
                                       f"last good length; heard: {recorder.audition()}")

    def test_no_box_and_the_last_good_length_holds(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third", "fourth"], PIECE)
        first = pieces[0]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        self.click_to_play(first, at_least=0.3)
        self.keep_status_history()

        self.type_into_intro_box(text="0")
        self.wait_until(lambda: self.intro_seconds_shown() == "0", 5, "the intro box to show 0")
        # Next, pressed early in an intro (one pressed as an intro ends may meet the next one).
        typed_at = recorder.now()
        fresh = self.wait_until(lambda: [s for s in recorder.audition().joined().soundings if s.start > typed_at],
                                10, "a new intro")[0]
        self.watch(0.3)
        after_next = pieces[(pieces.index(fresh.tone) + 1) % len(pieces)]
        pressed_at = recorder.now()
        self.click_button(NEXT)
        self.check_whole_intros(pressed_at, [after_next])

        # The box cleared: the intro after the one that sounds then, still of the last good length.
        cleared_at = recorder.now()
        self.type_into_intro_box(keys=["BackSpace"])
        self.wait_until(lambda: self.intro_seconds_shown() == "", 5, "the intro box to be empty")
        sounding = [s for s in recorder.audition().joined().soundings if s.start <= cleared_at][-1].tone
        self.check_whole_intros(cleared_at + 0.1, [pieces[(pieces.index(sounding) + i) % len(pieces)]
                                                    for i in (1, 2)])

        print(f"  the status line said: {self.status_history}", flush=True)
        self.assertTrue(self.status_said("[\u201c\"]0[\u201d\"]"), "the status line never named the text 0")
        self.assertTrue(self.status_said("[\u201c\"][\u201d\"]"), "the status line never named the empty text")

        self.type_into_intro_box(text="x-.")
        self.watch(0.5)
        self.assertEqual(self.intro_seconds_shown(), "", "the intro box took something that is no digit")

        screen.press_close_button(self.window)
        code = self.program.wait_exit(10)
        self.assertIsNotNone(code, "the window's close button did not close the program within 10 s"
                             + self.describe_state())


if __name__ == "__main__":
    usercase.main()
