#!/usr/bin/python3
"""Play in order from a fresh launch: a user whose last session ended with three files in
the file list and "Play in order" chosen starts the program and starts playing, by the
button, by the hot key or from the desktop's media controls, and hears the three intros in
list order, each as long as the intro length asks, with no message box."""

import mpris
import screen
import tones
import usercase
from usercase import PLAY_IN_ORDER, START, STOP

INTRO = 2  # seconds, as stored in the settings
PIECE = 5  # seconds: longer than the intro, so the intro length decides when a piece ends
TOLERANCE = 0.3


def by_button(case):
    case.click_button(START)


def by_hot_key(case):
    case.wait_for_hot_keys()
    screen.park_pointer()
    screen.press_keys("ctrl+shift+x")


def by_media_controls(case):
    case.assertIsNotNone(mpris.playerctl("play"), "playerctl play found no player named brindlecue")


WAYS = (("the Start Playing button", by_button), ("the hot key Ctrl+Shift+X", by_hot_key),
        ("playerctl play", by_media_controls))


class PlayInOrder(usercase.UserPathCase):
    def test_starting_plays_the_list_in_order(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third"], PIECE)
        for way, start in WAYS:
            with self.subTest(way=way):
                try:
                    self.start_in_order_and_listen(pieces, start)
                finally:
                    self.end_run()

    def start_in_order_and_listen(self, pieces, start):
        first, second, third = pieces
        self.stored.clear()
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        self.assertTrue(self.option_checked(PLAY_IN_ORDER), "the stored choice \"Play in order\" is not shown")
        self.assertEqual(self.intro_seconds_shown(), str(INTRO), "the stored intro length is not shown")
        recorder = self.record(pieces)
        start(self)

        self.wait_for_sounding(first, 10)
        self.wait_until(lambda: self.caption_is(STOP), 5, "the button to read \"Stop Playing\"")
        self.assertEqual(mpris.status(), "Playing", "the media controls do not show the playing state")
        # The third intro has ended once something else (or silence) follows it.
        self.wait_until(lambda: [s for s in recorder.audition().joined().soundings if s.tone is third
                                 and recorder.now() > s.end + 0.5],
                        4 * INTRO + 10, "the third intro to end")
        heard = recorder.audition().joined()
        print("  heard:", heard, flush=True)
        self.assertEqual(heard.names()[:3], ["first", "second", "third"], f"heard: {heard}")
        for sounding in heard.soundings[:3]:
            self.assertAlmostEqual(sounding.length, INTRO, delta=TOLERANCE,
                                   msg=f"{sounding.tone.name}'s intro lasted {sounding.length:.2f} s; heard: {heard}")


if __name__ == "__main__":
    usercase.main()
