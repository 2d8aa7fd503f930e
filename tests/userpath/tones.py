"""Test pieces: MP3 files that each hold a sine of a frequency of their own, made with lame,
so that a recording of the audition tells which file sounded when; and a sweep, whose every
moment sounds different, so that a recording tells which moment of the file it holds."""

import os
import pathlib
import subprocess

import numpy as np

RATE = 44100
AMPLITUDE = 12000  # of 32767: loud enough to stand far above the encoder's noise

# Far enough apart that no tone leaks into another's band, and none a harmonic of another.
FREQUENCIES = (440, 620, 820, 1030, 1270, 1510, 1790, 2090)


class Tone:
    """One test piece: its name, its file and the frequency it sounds at."""

    def __init__(self, name, path, frequency, seconds):
        self.name = name
        self.path = pathlib.Path(path)
        self.frequency = frequency
        self.seconds = seconds

    def __repr__(self):
        return f"{self.name} ({self.frequency} Hz)"


def make_tone(path, seconds, frequency, tags=()):
    """Writes `seconds` of a `frequency` Hz sine, mono 44.1 kHz, as an MP3 file at `path`;
    `tags` go to lame as they are ("--ta", "Artist", "--tt", "Title", ...)."""
    t = np.arange(int(seconds * RATE)) / RATE
    pcm = (AMPLITUDE * np.sin(2 * np.pi * frequency * t)).astype("<i2").tobytes()
    # lame reads tags in the locale's encoding; with no locale set it would cut them short.
    subprocess.run(
        ["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
         "-m", "m", "-b", "128", *tags, "-", os.fsencode(path)],
        input=pcm, capture_output=True, check=True, env={**os.environ, "LC_ALL": "C.UTF-8"})


def make_sweep(path, seconds, from_hz, to_hz):
    """Writes `seconds` of a sine whose frequency rises evenly from `from_hz` to `to_hz` as an
    MP3 file at `path`: no two moments of it sound alike, so a stretch of a recording tells
    where in the file it came from."""
    t = np.arange(int(seconds * RATE)) / RATE
    phase = 2 * np.pi * (from_hz * t + (to_hz - from_hz) * t * t / (2 * seconds))
    pcm = (AMPLITUDE * np.sin(phase)).astype("<i2").tobytes()
    subprocess.run(
        ["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
         "-m", "m", "-b", "128", "-", os.fsencode(path)],
        input=pcm, capture_output=True, check=True, env={**os.environ, "LC_ALL": "C.UTF-8"})


def decoded(path):
    """The file's sound as GStreamer decodes it from its start: mono 16-bit samples at 44.1 kHz."""
    done = subprocess.run(
        ["gst-launch-1.0", "-q", "filesrc", f"location={path}", "!", "decodebin", "!", "audioconvert", "!",
         "audioresample", "!", "audio/x-raw,format=S16LE,channels=1,rate=44100", "!", "fdsink", "fd=1"],
        capture_output=True, check=True)
    return np.frombuffer(done.stdout, dtype="<i2").astype(np.float64)


def make_tones(folder, names, seconds, first=0):
    """One file "<name>.mp3" in `folder` per name, each with a tone of its own: the
    frequencies from the `first`-th on (tones made by several calls must not share one)."""
    if first + len(names) > len(FREQUENCIES):
        raise ValueError(f"at most {len(FREQUENCIES)} tones can be told apart")
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    tones = []
    for name, frequency in zip(names, FREQUENCIES[first:]):
        path = folder / f"{name}.mp3"
        make_tone(path, seconds, frequency)
        tones.append(Tone(name, path, frequency, seconds))
    return tones
