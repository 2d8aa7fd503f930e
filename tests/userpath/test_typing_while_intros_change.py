#!/usr/bin/python3
"""Typing in the intro box while intros change keeps the keyboard there: the list plays in
order with 1 s intros, the user clicks into the intro box and types slowly for several
seconds (a "0" before the "1", which keeps the length at 1 s, and Backspace to take it away
again). Every key lands in the box, however many intros begin meanwhile."""

import screen
import tones
import usercase

INTRO = 1
KEYS = 8
KEY_INTERVAL = 0.6  # seconds: slower than a typist, so intros begin between the keys


class TypingWhileIntrosChange(usercase.UserPathCase):
    def test_every_key_lands_in_the_intro_box(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third", "fourth"], 3)
        first = pieces[0]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        self.click_to_play(first, at_least=0.2)

        screen.click(*self.intro_box().centre())
        screen.press_keys("Home")
        began = recorder.now()
        for key in range(KEYS):
            self.watch(KEY_INTERVAL)
            typing_zero = key % 2 == 0
            pressed_at = recorder.now()
            screen.press_keys("0" if typing_zero else "BackSpace")
            expected = "01" if typing_zero else "1"
            shown = None
            for _ in range(20):  # a second for the key to show
                shown = self.intro_seconds_shown()
                if shown == expected:
                    break
                self.watch(0.05)
            if shown != expected:
                focus = self.screen.focused()
                self.fail(f"key {key + 1} of {KEYS} ({'0' if typing_zero else 'Backspace'}, "
                          f"{pressed_at - began:.1f} s into the typing) did not land in the intro box: it shows "
                          f"{shown!r}, and the keyboard focus is on {focus}; heard: {recorder.audition()}")
        begun = [s for s in recorder.audition().joined().soundings if s.start > began]
        print(f"  heard: {recorder.audition()}", flush=True)
        self.assertGreaterEqual(len(begun), 3, "fewer intros began while the keys were typed than the test needs")
        self.assertEqual(self.intro_seconds_shown(), "1")


if __name__ == "__main__":
    usercase.main()
