#!/usr/bin/python3
"""Intros as heard: a user auditions a list of test pieces and hears each intro for exactly
the intro length, one right after the other with no silence between them; files that cannot
be played (zero bytes, cut off before any sound, no media at all) are passed over with a note
on the status line while the audition goes on; Pause keeps the time the intro had left, and
Next in the middle of an intro brings the next piece at once."""

import numpy as np
import pyatspi

import screen
import tones
import usercase
from usercase import NEXT, PAUSE, RESUME, START

RATE = 44100
WINDOW = 441  # 10 ms
HOP = 44  # about 1 ms
INTRO = 2  # seconds, as stored in the settings (the intro box takes whole seconds)
PIECE = 5


def precise_runs(samples, pieces, since):
    """Each piece's first sounding after `since` (seconds) as (start, end) in seconds: where
    its tone's level crosses half of its steady level, to about a millisecond. None for the
    whole round when the sound server dropped out inside one of them (a break in a tone that
    then sounds again before the next piece): such a round says nothing about the cuts."""
    frames = np.lib.stride_tricks.sliding_window_view(samples, WINDOW)[::HOP]
    t = np.arange(WINDOW) / RATE
    basis = np.exp(-2j * np.pi * np.outer(t, [p.frequency for p in pieces])) * np.hanning(WINDOW)[:, None]
    level = np.abs(frames @ basis)
    centre = (np.arange(level.shape[0]) * HOP + WINDOW / 2) / RATE
    runs = []
    for i in range(len(pieces)):
        present = np.flatnonzero(level[:, i] > np.percentile(level[:, i], 99.5) / 2)
        present = present[centre[present] >= since]
        if present.size == 0:
            return None
        breaks = np.flatnonzero(np.diff(present) > 5)
        end = present[breaks[0]] if breaks.size else present[-1]
        runs.append((centre[present[0]], centre[end]))
    for (start, end), (next_start, _) in zip(runs, runs[1:]):
        if next_start - start > INTRO + 0.1 or end - start < INTRO - 0.1:
            return None
    return runs


class SeamlessIntros(usercase.UserPathCase):
    def status_line(self):
        """What the status line says, as a screen reader reads it (its description)."""
        label = self.screen.find(pyatspi.ROLE_LABEL, "Status")
        try:
            return screen.fresh(label.accessible).description if label else ""
        except Exception:
            return ""

    def test_intros_follow_without_a_gap_and_unplayable_files_are_passed_over(self):
        a, b, c, d, e = tones.make_tones(self.work, ["a", "b", "c", "d", "e"], PIECE)
        empty = self.work / "empty.mp3"
        empty.write_bytes(b"")
        cut_off = self.work / "cut off.mp3"
        cut_off.write_bytes(a.path.read_bytes()[:200])  # not one whole frame of sound
        not_media = self.work / "not media.mp3"
        not_media.write_text("this is no MP3 file\n")
        self.stored.write(files=[a.path, b.path, c.path, empty, d.path, cut_off, e.path, not_media],
                          play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record([a, b, c, d, e])
        self.click_button(START)
        statuses = set()

        def after_e_and_the_next_note():
            statuses.add(self.status_line())
            return [s for s in recorder.audition().soundings if s.tone is a and s.start > 4 * INTRO]

        self.wait_until(after_e_and_the_next_note, 8 * INTRO + 15, "the audition to come round to a again")
        heard = recorder.audition()
        print("  heard:", heard, flush=True)
        self.assertEqual(heard.joined().names()[:6], ["a", "b", "c", "d", "e", "a"], f"heard: {heard}")

        # a, b and c follow each other straight: each lasts the intro to the millisecond
        # (start to start), and between them lies no more than the dip of the 5 ms fades out
        # and in, which the half-level crossings read as about 5 ms. A round in which the
        # sound server dropped out (a busy machine) is set aside and the next one judged.
        since, runs = 0.0, None
        for _ in range(3):
            samples = np.fromfile(recorder.path, dtype="<i2").astype(np.float64)
            runs = precise_runs(samples, [a, b, c], since)
            if runs is not None:
                break
            judged = since

            def next_round():
                heard_now = recorder.audition().joined()
                later = [s for s in heard_now.soundings if s.tone is a and s.start > judged + INTRO]
                if later and [s for s in heard_now.soundings if s.tone is d and s.start > later[0].start]:
                    return later[0]
                return None

            since = self.wait_until(next_round, 5 * INTRO + 10, "the next round's a, b and c").start - 0.05
            print(f"  a dropout inside a, b or c; judging the round from {since:.2f} s", flush=True)
        self.assertIsNotNone(runs, f"the sound server dropped out in three rounds: {recorder.audition()}")
        for (start, end), (next_start, _), piece in zip(runs, runs[1:], [a, b]):
            self.assertAlmostEqual(next_start - start, INTRO, delta=0.003,
                                   msg=f"{piece.name}'s intro lasted {1000 * (next_start - start):.1f} ms")
            self.assertLess(next_start - end, 0.008, f"a gap of {1000 * (next_start - end):.1f} ms after {piece.name}")
            self.assertGreater(next_start - end, -0.003, f"{piece.name} overlaps the next")
        for name in ("empty.mp3", "cut off.mp3", "not media.mp3"):
            self.assertTrue([s for s in statuses if f"Could not play \u201c{name}\u201d" in s],
                            f"no note about {name} on the status line: {statuses}")

    def test_pause_keeps_the_time_left_and_next_comes_at_once(self):
        intro = 3
        a, b, c = tones.make_tones(self.work, ["a", "b", "c"], PIECE)
        self.stored.write(files=[a.path, b.path, c.path], play_in_order=True, intro_seconds=intro, volume=100)
        self.launch()
        recorder = self.record([a, b, c])
        self.click_button(START)
        self.wait_for_sounding(a, 10, at_least=1.0)
        self.click_button(PAUSE)
        self.wait_until(lambda: self.caption_is(RESUME), 5, "the button to read \"Resume\"")
        paused_at = recorder.now()
        self.watch(2.0)
        self.assertEqual([s for s in recorder.audition().soundings if s.end > paused_at + 0.3], [],
                         f"something sounded while paused: {recorder.audition()}")
        self.click_button(RESUME)
        self.wait_for_sounding(b, 10, at_least=1.0)
        self.click_button(NEXT)
        self.wait_for_sounding(c, 10, at_least=0.5)
        self.watch(0.5)
        heard = recorder.audition().joined(gap=0.15)
        print("  heard:", heard, flush=True)
        self.assertEqual(heard.names()[:4], ["a", "a", "b", "c"], f"heard: {heard}")
        first, rest = heard.soundings[0], heard.soundings[1]
        self.assertAlmostEqual(first.length + rest.length, intro, delta=0.1,
                               msg=f"a sounded {first.length + rest.length:.2f} s in all, not {intro} s; {heard}")
        b_heard, c_heard = heard.soundings[2], heard.soundings[3]
        self.assertLess(b_heard.length, intro - 0.5, f"Next did not cut b short: {heard}")
        self.assertLess(c_heard.start - b_heard.end, 0.05, f"silence between b and c: {heard}")


if __name__ == "__main__":
    usercase.main()
