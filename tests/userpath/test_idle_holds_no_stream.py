#!/usr/bin/python3
"""Idle means idle: a program that was started and not played, or stopped, holds no stream on
the sound server after 5 s (so the device can sleep); Start opens one again and is heard."""

import soundserver
import tones
import usercase
from usercase import START, STOP

IDLE = 5.5


class IdleHoldsNoStream(usercase.UserPathCase):
    def test_no_stream_while_idle(self):
        a, b = tones.make_tones(self.work, ["a", "b"], 10)
        self.stored.write(files=[a.path, b.path], play_in_order=True, intro_seconds=4, volume=100)
        self.launch()
        self.watch(IDLE)
        self.assertEqual(soundserver.streams(), [], "a stream on the sound server at launch, before Start")
        recorder = self.record([a, b])
        self.click_button(START)
        self.wait_for_sounding(a, 5, at_least=0.5)
        # The recorder's is not a playback stream: the one there is the program's.
        self.assertEqual(len(soundserver.streams()), 1, soundserver.streams())
        self.click_button(STOP)
        self.wait_until(lambda: self.caption_is(START), 5, "the button to read Start again")
        self.watch(IDLE)
        self.assertEqual(soundserver.streams(), [], "a stream on the sound server 5 s after Stop")
        after = recorder.now()
        self.click_button(START)
        self.wait_for_sounding(b, 5, after=after, at_least=0.5)


if __name__ == "__main__":
    usercase.main()
