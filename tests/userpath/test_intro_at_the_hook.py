#!/usr/bin/python3
"""Intros that start at the hook: a user picks "Starts at the hook" in the intro options and
auditions two songs whose form is known (rendered by scripts/make-songs); each intro heard
starts inside one of its song's choruses, and the status line says so. Where each intro
starts in its song is read from the recording itself: the recorded sound is matched against
the song's own decoded sound."""

import json
import pathlib
import re
import subprocess

import numpy as np
import pyatspi

import screen
import usercase
from usercase import START

RATE = 44100
INTRO = 4  # seconds
HOOK = "Starts at the hook (the part the song repeats most)"
OPTIONS = "Options\u2026"
SOURCE = pathlib.Path(__file__).resolve().parents[2]
# The sound font scripts/install-deps installs for the tests: every machine renders the same songs.
SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


def render(folder, seed):
    """A short song of known form: its path and its sections."""
    made = subprocess.run(["python3", str(SOURCE / "scripts" / "make-songs"), "--short", "--first", str(seed),
                           "--soundfont", SOUND_FONT, str(folder)], check=True, capture_output=True, text=True)
    path = pathlib.Path(made.stdout.strip())
    return path, json.loads(path.with_suffix(".json").read_text())["sections"]


def decoded(path):
    """The song's sound as the recording has it: mono, 44.1 kHz, 16-bit."""
    raw = subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={path}", "!", "decodebin", "!",
                          "audioconvert", "!", "audioresample", "!",
                          f"audio/x-raw,format=S16LE,channels=1,rate={RATE}", "!", "fdsink"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64)


def place_in(song, excerpt):
    """Where in `song` (seconds) the recorded `excerpt` was taken from: the peak of their
    cross-correlation, each lag weighed by the song's level there."""
    size = 1 << int(np.ceil(np.log2(song.size + excerpt.size)))
    correlation = np.fft.irfft(np.fft.rfft(song, size) * np.conj(np.fft.rfft(excerpt, size)), size)[: song.size - excerpt.size]
    energy = np.cumsum(np.concatenate([[0.0], song ** 2]))
    level = np.sqrt(np.maximum(energy[excerpt.size:excerpt.size + correlation.size] - energy[:correlation.size], 1e-9))
    return int(np.argmax(correlation / level)) / RATE


class IntroAtTheHook(usercase.UserPathCase):
    def choose_the_hook(self):
        """Opens the intro options, picks the hook as the start point and closes them."""
        with self.expecting_dialog("Intro options"):
            self.click_button(OPTIONS)
            dialog = self.dialog("Intro options")
            radio = next((screen.Control(item) for item in screen.walk(dialog.accessible)
                          if item.getRole() == pyatspi.ROLE_RADIO_BUTTON and item.name == HOOK), None)
            self.assertIsNotNone(radio, f"no choice {HOOK!r} in {dialog}")
            screen.click(*radio.centre())
            self.wait_until(lambda: screen.fresh(radio.accessible) and radio.checked(), 5, "the hook to be chosen")
            screen.click(*dialog.button("Close").centre())
            self.wait_until(lambda: not any(b.title == dialog.title for b in self.screen.boxes()), 10,
                            "the intro options to close")

    def test_each_intro_starts_in_a_chorus(self):
        songs = [render(self.work, seed) for seed in (1, 2)]
        self.stored.write(files=[path for path, _ in songs], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        self.choose_the_hook()
        # Kept for the next session, under the start point's setting like the other start points.
        self.wait_until(lambda: re.search(r"^Intro(%20| )start=hook$", self.stored.settings_path.read_text(), re.M),
                        5, "the start point to be stored")
        self.keep_status_history()
        recorder = self.record([])
        self.click_button(START)
        # The second song's intro heard to its end: the audition is back at the first song.
        self.wait_until(lambda: self.status_said(r"1 of 2") and self.status_said(r"2 of 2") and
                        self.status_said(r"2 of 2") != self.screen.status_text() and
                        "1 of 2" in self.screen.status_text(), 6 * INTRO + 40,
                        "both intros and the start of the next round")
        recorder.stop()
        recording = np.fromfile(recorder.path, dtype="<i2").astype(np.float64)
        sounding = np.flatnonzero(np.abs(recording) > 300)
        self.assertTrue(sounding.size, "nothing was heard")
        first = sounding[0] / RATE
        for number, ((path, sections), offset) in enumerate(zip(songs, (0.0, INTRO)), 1):
            # Two seconds from the middle of the intro, away from the fades at its ends.
            at = int((first + offset + 1.0) * RATE)
            excerpt = recording[at:at + 2 * RATE]
            start = place_in(decoded(path), excerpt) - 1.0
            choruses = [(s["start"], s["end"]) for s in sections if s["label"] == "chorus"]
            print(f"  song {number}: its intro starts at {start:.2f} s; choruses at {choruses}", flush=True)
            self.assertTrue(any(begin <= start < end for begin, end in choruses),
                            f"song {number}'s intro starts at {start:.2f} s, in no chorus {choruses}")
        hooks = [text for text in self.status_history if "starts at the hook" in text]
        self.assertTrue(any("1 of 2" in text for text in hooks) and any("2 of 2" in text for text in hooks),
                        f"the status line did not say the intros start at the hook: {self.status_history}")


if __name__ == "__main__":
    usercase.main()
