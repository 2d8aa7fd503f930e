#!/usr/bin/python3
"""Playing on: a user lets a piece play past its intro to its end with "Play on" (the button,
or its hot key Ctrl+Shift+P), and the audition goes on with the next intro; pressed again,
the piece goes back to ending at its intro's end; a Play on key chosen in "Options…" is the
one taken at the next start. From the desktop's media controls the user sets a position in a
long piece (playerctl position 20): the piece is heard from exactly there, and plays on past
where its intro would have ended."""

import numpy as np

import mpris
import screen
import tones
import usercase
from usercase import PLAY_ON, START

RATE = 44100
OPTIONS = "Options\u2026"
OPTIONS_TITLE = "Intro options"


def matching_run(samples, reference, lag, end):
    """Where the stretch of `samples` that ends at `end` and is `reference` shifted by `lag`
    (samples[i] is reference[i + lag]) begins: walking back for as long as a short window has
    the file's shape (correlation) and at least half its level; 5 ms windows first, then 2 ms
    windows a sample at a time."""

    def alike(first, window):
        if first < 0 or first + lag < 0:
            return False
        x = samples[first:first + window]
        y = reference[first + lag:first + lag + window]
        energy_x, energy_y = np.dot(x, x), np.dot(y, y)
        return energy_y > 0 and energy_x >= 0.25 * energy_y and np.dot(x, y) >= 0.9 * np.sqrt(energy_x * energy_y)

    start = end
    while alike(start - 220, 220):
        start -= 220
    while alike(start - 1, 88):
        start -= 1
    return start


def lag_of(samples, reference, at, length, around, spread):
    """The lag that best lays `length` samples of `samples` from `at` onto `reference`, looked
    for around `around` (reference index) within `spread` samples either side; with the
    correlation found there (1: the same shape)."""
    probe = samples[at:at + length]
    low = max(0, around - spread)
    segment = reference[low:around + spread + length]
    size = 1 << int(np.ceil(np.log2(segment.size + probe.size)))
    product = np.fft.irfft(np.fft.rfft(segment, size) * np.conj(np.fft.rfft(probe, size)), size)
    best = int(np.argmax(product[:segment.size - probe.size + 1]))
    matched = segment[best:best + length]
    correlation = np.dot(probe, matched) / np.sqrt(np.dot(probe, probe) * np.dot(matched, matched))
    return low + best - at, correlation


class PlayOn(usercase.UserPathCase):
    def test_play_on_plays_the_piece_to_its_end_and_back_to_intros(self):
        intro, piece = 2, 6
        a, b, c = tones.make_tones(self.work, ["a", "b", "c"], piece)
        self.stored.write(files=[a.path, b.path, c.path], play_in_order=True, intro_seconds=intro, volume=100)
        self.launch()
        self.wait_for_hot_keys()
        self.keep_status_history()
        recorder = self.record([a, b, c])
        self.click_button(START)
        self.wait_for_sounding(a, 10, at_least=0.5)
        self.click_button(PLAY_ON)
        self.wait_until(lambda: self.status_said(r"^a\.mp3 \u2014 1 of 3 \u2014 plays on \u2014 \d+ s left"), 5,
                        'the status line to say that a plays on')
        b_heard = self.wait_for_sounding(b, piece + 10, at_least=0.3)
        # b with the hot key: on, and at once back to intros, well before its intro's end.
        screen.press_keys("ctrl+shift+p")
        self.watch(0.3)
        screen.press_keys("ctrl+shift+p")
        pressed_again = recorder.now() - b_heard.start
        self.wait_for_sounding(c, 10, at_least=0.3)
        self.assertTrue(self.status_said(r"^b\.mp3 \u2014 2 of 3 \u2014 plays on"),
                        f"the status line never said that b plays on: {self.status_history}")
        heard = recorder.audition().joined()
        print("  heard:", heard, flush=True)
        self.assertEqual(heard.names()[:3], ["a", "b", "c"], f"heard: {heard}")
        a_heard, b_heard, c_heard = heard.soundings[:3]
        self.assertAlmostEqual(a_heard.length, piece, delta=0.15, msg=f"a did not play to its end: {heard}")
        self.assertLess(pressed_again, intro - 0.3, "the second press came too late to judge b's end")
        self.assertAlmostEqual(b_heard.length, intro, delta=0.15, msg=f"b did not end at its intro's end: {heard}")
        self.assertLess(b_heard.start - a_heard.end, 0.05, f"silence after a: {heard}")
        self.assertLess(c_heard.start - b_heard.end, 0.05, f"silence after b: {heard}")

    def test_a_position_from_the_media_controls_plays_from_exactly_there(self):
        intro, seconds, to = 4, 60, 20
        sweep = self.work / "sweep.mp3"
        tones.make_sweep(sweep, seconds, 200, 3200)
        reference = tones.decoded(sweep)
        self.stored.write(files=[sweep], play_in_order=True, intro_seconds=intro, volume=100)
        self.launch()
        self.keep_status_history()
        recorder = self.record([])
        self.click_button(START)
        self.wait_until(lambda: mpris.status() == "Playing", 10, "the media controls to say it plays")
        self.watch(1.0)
        asked = recorder.now()
        self.assertIsNotNone(mpris.playerctl("position", str(to)), "playerctl found no player named brindlecue")
        self.watch(intro + 2)  # well past where the intro would have ended
        self.assertTrue(self.status_said(r"plays on"), f"the status line never said it plays on: {self.status_history}")
        samples = np.fromfile(recorder.path, dtype="<i2").astype(np.float64)

        # A stretch well after the seek is the file from about 20 s on: its exact place by matching.
        at = int((asked + 2.0) * RATE)
        lag, correlation = lag_of(samples, reference, at, 8192, int((to + 1.5) * RATE), int(1.5 * RATE))
        self.assertGreater(correlation, 0.95, "what plays after the seek is not the file's sound")
        # Back from there to where that stretch began: the place the seek landed on.
        landed = (matching_run(samples, reference, lag, at) + lag) / RATE
        print(f"  asked at {asked:.2f} s of the recording; heard from {landed:.4f} s of the file", flush=True)
        self.assertAlmostEqual(landed, to, delta=0.010, msg="the seek landed elsewhere in the file")
        # And it plays on from there, past the intro's length, the same stretch of the file.
        later = int((asked + intro + 1.5) * RATE)
        self.assertLess(later + 8192, samples.size)
        later_lag, later_correlation = lag_of(samples, reference, later, 8192, later + lag, RATE // 10)
        self.assertGreater(later_correlation, 0.95, "the piece did not play on past its intro")
        self.assertLess(abs(later_lag - lag), RATE // 100, "the piece did not play on as one stretch")

    def test_a_play_on_key_chosen_in_the_options_is_taken_at_the_next_start(self):
        piece, = tones.make_tones(self.work, ["a"], 8)
        self.stored.write(files=[piece.path], play_in_order=True, intro_seconds=2, volume=100)
        self.launch()
        with self.expecting_dialog(OPTIONS_TITLE):
            self.click_button(OPTIONS)
            dialog = self.dialog(OPTIONS_TITLE)
            field = next((screen.Control(item) for item in screen.walk(dialog.accessible)
                          if item.name == "Play on hot key"), None)
            self.assertIsNotNone(field, f"no Play on hot key field in {dialog}")
            self.assertEqual(field.text(), "Ctrl+Shift+P")
            screen.click(*field.centre())
            screen.press_keys("ctrl+alt+p")
            self.wait_until(lambda: self.stored_setting("Play%20on%20hot%20key") == "Ctrl+Alt+P", 5,
                            "Ctrl+Alt+P to be stored")
            screen.press_keys("Escape")
            self.wait_until(lambda: not any(b.title == OPTIONS_TITLE for b in self.screen.boxes()), 10,
                            "Escape to close the dialog")
        screen.press_close_button(self.window)
        self.assertIsNotNone(self.program.wait_exit(10), "the program did not close")

        self.launch()
        self.wait_for_hot_keys()
        self.keep_status_history()
        self.click_button(START)
        self.wait_until(lambda: self.status_said(r"^a\.mp3 .* s left"), 10, "the intro to play")
        screen.press_keys("ctrl+shift+p")  # the old key is no longer the program's
        self.watch(0.5)
        self.assertFalse(self.status_said("plays on"), f"the old key still works: {self.status_history}")
        screen.press_keys("ctrl+alt+p")
        self.wait_until(lambda: self.status_said("plays on"), 5, "the new key to play the piece on")

    def stored_setting(self, key):
        for line in self.stored.settings_path.read_text(encoding="utf-8").splitlines():
            if line.startswith(key + "="):
                return line.split("=", 1)[1]
        return None


if __name__ == "__main__":
    usercase.main()
