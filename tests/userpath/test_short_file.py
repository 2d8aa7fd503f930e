#!/usr/bin/python3
"""Files shorter than the intro play whole: in a list played in order with 2 s intros,
files of 0.45 s, 0.6 s and 1.4 s between long ones are each heard for their whole length,
and then the next file starts (whatever their length rounds to in whole seconds)."""

import screen
import tones
import usercase

INTRO = 2
SHORT = (0.45, 0.6, 1.4)
TOLERANCE = 0.3


class ShortFile(usercase.UserPathCase):
    def test_files_shorter_than_the_intro_play_whole(self):
        before = tones.make_tones(self.work, ["before"], 5)[0]
        shorts = [tones.make_tones(self.work, [f"short {seconds} s"], seconds, first=1 + i)[0]
                  for i, seconds in enumerate(SHORT)]
        after = tones.make_tones(self.work, ["after"], 5, first=1 + len(SHORT))[0]
        pieces = [before, *shorts, after]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        screen.click(*self.file_list().row(before.path.name).centre())  # a click on an entry plays it

        self.wait_until(lambda: [s for s in recorder.audition().joined().soundings
                                 if s.tone is after and s.length >= 1.0], INTRO + sum(SHORT) + 15,
                        "the file after the short ones")
        heard = recorder.audition().joined()
        print(f"  heard: {heard}", flush=True)
        self.assertEqual(heard.names()[:len(pieces)], [p.name for p in pieces], f"heard: {heard}")
        self.assertAlmostEqual(heard.soundings[0].length, INTRO, delta=TOLERANCE,
                               msg=f"the intro before them lasted {heard.soundings[0].length:.2f} s; heard: {heard}")
        for seconds, sounding in zip(SHORT, heard.soundings[1:]):
            self.assertAlmostEqual(sounding.length, seconds, delta=TOLERANCE,
                                   msg=f"the {seconds} s file sounded for {sounding.length:.2f} s; heard: {heard}")


if __name__ == "__main__":
    usercase.main()
