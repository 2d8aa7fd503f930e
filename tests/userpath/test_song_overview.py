#!/usr/bin/python3
"""The song's overview: under the status line the window shows the heard song whole, drawn
from its sound (a quiet first half and a loud second half look so), with its album and the
picture it carries. A person clicks the middle of the strip and hears the song from its middle,
playing on past where the intro would have ended; with the strip focused, Right jumps 5 s on;
a drag plays on from where it is let go.
A screen reader finds the strip by its name and reads its value (position of length). Pictures
of the window at 100 % and 200 % are kept (their paths are printed)."""

import os
import re
import shutil
import subprocess
import time

import numpy as np
import pyatspi

import mpris
import screen
import tones
import usercase
from test_play_on import lag_of, matching_run
from usercase import START

RATE = tones.RATE
STRIP = "Song overview"
SECONDS = 60
INTRO = 4


def make_song(folder):
    """A 60 s sweep, quiet (-30 dB) for its first half and loud for its second, tagged with an
    album and carrying a picture: no two moments sound alike, so a recording tells where in the
    file it came from, and the halves differ plainly in a picture of its loudness."""
    picture = folder / "cover.png"
    subprocess.run(["convert", "-size", "120x120", "gradient:#d04020-#2040d0", str(picture)], check=True)
    t = np.arange(SECONDS * RATE) / RATE
    phase = 2 * np.pi * (200 * t + (3200 - 200) * t * t / (2 * SECONDS))
    level = np.where(t < SECONDS / 2, 0.0316, 1.0)
    pcm = (tones.AMPLITUDE * level * np.sin(phase)).astype("<i2").tobytes()
    song = folder / "quiet then loud.mp3"
    subprocess.run(
        ["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian", "-m", "m",
         "-b", "128", "--ta", "The Testers", "--tt", "Quiet then loud", "--tl", "Halves", "--ti", str(picture),
         "-", os.fsencode(song)],
        input=pcm, capture_output=True, check=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
    return song


class SongOverview(usercase.UserPathCase):
    def strip(self):
        return self.screen.find(pyatspi.ROLE_SLIDER, STRIP)

    def described(self):
        strip = self.strip()
        return (strip.accessible.description or "") if strip is not None else ""

    def keep_picture(self, name):
        picture = self.work / name
        screen.screenshot(picture)
        kept = usercase.artefacts_folder() / name
        shutil.copyfile(picture, kept)
        print(f"  picture of the window: {kept}", flush=True)
        return picture

    def wait_for_overview(self):
        self.wait_until(lambda: re.match(r"^\d+:\d\d of 1:00, .*", self.described())
                        and "not ready" not in self.described(), 15, "the overview to be drawn")

    def test_the_strip_shows_the_song_and_a_click_plays_on_from_there(self):
        song = make_song(self.work)
        reference = tones.decoded(song)
        self.stored.write(files=[song], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        self.keep_status_history()
        strip = self.strip()
        self.assertIsNotNone(strip, "no slider named 'Song overview' in the window")
        recorder = self.record([])
        self.click_button(START)
        self.wait_for_overview()
        self.assertRegex(self.described(), r"of 1:00, intro 0:00 to 0:04")
        value = strip.accessible.queryValue()
        self.assertEqual(value.maximumValue, SECONDS, "the strip's length is not the song's")
        self.assertLessEqual(value.currentValue, INTRO)
        album = self.screen.find(pyatspi.ROLE_LABEL, "Album")
        self.assertIsNotNone(album, "no label named 'Album'")
        self.assertIn("Halves", album.readable_text() or "")
        picture = next(iter(self.screen.controls(name="Album picture")), None)
        self.assertIsNotNone(picture, "no label named 'Album picture'")
        self.assertEqual(picture.description, "The picture the file carries")
        self.keep_picture("song-overview-100.png")

        # Drawn from the sound: the loud half's levels stand far taller than the quiet half's.
        x, y, width, height = strip.extents()
        grey = np.frombuffer(screen.grey_pixels(x, y, width, height), dtype=np.uint8).reshape(height, width)
        dark = (grey < 140).sum(axis=0)
        quiet, loud = np.median(dark[width // 10:width * 4 // 10]), np.median(dark[width * 6 // 10:width * 9 // 10])
        print(f"  levels drawn: quiet half {quiet} px, loud half {loud} px of {height}", flush=True)
        self.assertGreater(loud, 0.5 * height, "the loud half is not drawn tall")
        self.assertLess(quiet, 0.7 * loud, "the quiet half is drawn as tall as the loud one")

        # A click in the middle: the song from its middle, and on past the intro's end.
        asked = recorder.now()
        screen.click(x + width // 2, y + height // 2)
        self.watch(INTRO + 2)
        self.assertTrue(self.status_said(r"plays on"), f"the status never said it plays on: {self.status_history}")
        samples = np.fromfile(recorder.path, dtype="<i2").astype(np.float64)
        at = int((asked + 1.5) * RATE)
        lag, correlation = lag_of(samples, reference, at, 8192, int((SECONDS / 2 + 1.0) * RATE), int(2 * RATE))
        self.assertGreater(correlation, 0.95, "what plays after the click is not the song's sound")
        landed = (matching_run(samples, reference, lag, at) + lag) / RATE
        print(f"  clicked at {asked:.2f} s of the recording; heard from {landed:.3f} s of the song", flush=True)
        # One pixel of the strip is about 60 / width seconds.
        self.assertAlmostEqual(landed, SECONDS / 2, delta=max(0.25, 2.0 * SECONDS / width),
                               msg="the click did not play the song from its middle")
        later = int((asked + INTRO + 1.5) * RATE)
        later_lag, later_correlation = lag_of(samples, reference, later, 8192, later + lag, RATE // 10)
        self.assertGreater(later_correlation, 0.95, "the song did not play on past its intro")

        # The strip has the focus now: Right jumps 5 s on.
        asked_before = time.monotonic()
        before = float(mpris.playerctl("position"))
        answered_before = time.monotonic()
        screen.press_keys("Right")
        self.watch(0.5)
        asked_after = time.monotonic()
        after = float(mpris.playerctl("position"))
        played = (asked_after + time.monotonic()) / 2 - (asked_before + answered_before) / 2
        print(f"  Right: from {before:.2f} s to {after:.2f} s in {played:.2f} s", flush=True)
        self.assertAlmostEqual(after - before - played, 5.0, delta=0.3, msg="Right did not jump 5 s on")
        self.wait_until(lambda: strip.accessible.queryValue().currentValue >= after - 1, 3,
                        "the strip's value to follow the jump")

        # A drag from a quarter to three quarters: the song plays on from where it is let go.
        middle = y + height // 2
        screen.xdotool("mousemove", x + width // 4, middle, "mousedown", "1")
        for step in range(1, 6):
            screen.xdotool("mousemove", x + width // 4 + step * width // 10, middle)
        screen.xdotool("mouseup", "1")
        let_go = time.monotonic()
        self.watch(0.5)
        asked = time.monotonic()
        position = float(mpris.playerctl("position"))
        played = (asked + time.monotonic()) / 2 - let_go
        print(f"  dragged to 3/4: at {position:.2f} s {played:.2f} s later", flush=True)
        self.assertAlmostEqual(position - played, SECONDS * 3 / 4, delta=0.4,
                               msg="the drag did not play on from where it was let go")

    def test_at_200_percent_the_strip_lies_under_the_status_line(self):
        song = make_song(self.work)
        self.stored.write(files=[song], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch(environment={"QT_SCALE_FACTOR": "2"})
        self.wait_for_hot_keys()
        screen.press_keys("ctrl+shift+x")  # the hot key: a click would need the scale's pixels
        self.wait_for_overview()
        self.watch(1.0)
        status = self.screen.find(pyatspi.ROLE_LABEL, "Status")
        strip = self.strip()
        status_x, status_y, status_width, status_height = status.extents()
        x, y, width, height = strip.extents()
        self.assertGreaterEqual(y, status_y + status_height, "the strip is not under the status line")
        self.assertGreater(width, status_width, "the strip does not span the window")
        self.keep_picture("song-overview-200.png")


if __name__ == "__main__":
    usercase.main()
