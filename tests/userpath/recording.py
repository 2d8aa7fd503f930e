"""The audition as heard: a recording of the sound server's null sink (everything the
program plays), and what it shows: which test tone sounded, from when to when."""

import os
import pathlib
import signal
import subprocess
import time

import numpy as np

RATE = 44100
WINDOW = 882  # 20 ms: fine enough in time, narrow enough in frequency for tones 180 Hz apart
HOP = 220  # 5 ms
# A tone counts as sounding above this amplitude (of 32767). The tones are made at 12000 and
# the program's quietest setting used here is far above this; silence and clicks are far below.
PRESENT = 800
# Shorter dropouts do not split a sounding; shorter soundings (the click of a switch) are not heard.
BRIDGED_GAP = 0.04
SHORTEST = 0.08


class Sounding:
    """One stretch of time in which one tone was heard, in seconds from the recording's start."""

    def __init__(self, tone, start, end):
        self.tone = tone
        self.start = start
        self.end = end

    @property
    def length(self):
        return self.end - self.start

    def __repr__(self):
        return f"{self.tone.name} {self.start:.2f}-{self.end:.2f} s ({self.length:.2f} s)"


class Audition:
    """What a recording shows: the soundings in the order heard."""

    def __init__(self, soundings, seconds):
        self.soundings = soundings
        self.seconds = seconds

    def names(self):
        return [s.tone.name for s in self.soundings]

    def after(self, moment):
        """The soundings that go on after `moment` (seconds from the recording's start)."""
        return Audition([s for s in self.soundings if s.end > moment], self.seconds)

    def joined(self, gap=0.15):
        """The soundings with dropouts of up to `gap` seconds inside one tone bridged (a busy
        machine's sound server may drop that much in the middle of an intro)."""
        joined = []
        for s in self.soundings:
            if joined and joined[-1].tone is s.tone and s.start - joined[-1].end <= gap:
                joined[-1] = Sounding(s.tone, joined[-1].start, s.end)
            else:
                joined.append(Sounding(s.tone, s.start, s.end))
        return Audition(joined, self.seconds)

    def at(self, moment):
        """The tone sounding at `moment`, or None."""
        for s in self.soundings:
            if s.start <= moment <= s.end:
                return s.tone
        return None

    def __str__(self):
        if not self.soundings:
            return f"silence ({self.seconds:.1f} s recorded)"
        return ", ".join(map(repr, self.soundings)) + f" ({self.seconds:.1f} s recorded)"


def levels(samples, frequencies):
    """Each tone's amplitude in each 20 ms window (windows x tones), and the windows' centres."""
    if samples.size < WINDOW:
        return np.zeros((0, len(frequencies))), np.zeros(0)
    frames = np.lib.stride_tricks.sliding_window_view(samples, WINDOW)[::HOP]
    t = np.arange(WINDOW) / RATE
    hann = np.hanning(WINDOW)
    basis = np.exp(-2j * np.pi * np.outer(t, frequencies)) * hann[:, None]
    amplitude = np.abs(frames @ basis) * (4.0 / WINDOW)  # a sine of amplitude A reads about A
    centres = (np.arange(amplitude.shape[0]) * HOP + WINDOW / 2) / RATE
    return amplitude, centres


def analyse(samples, tones):
    """The soundings in `samples` (mono 44.1 kHz) of the given tones."""
    amplitude, _ = levels(samples.astype(np.float64), [t.frequency for t in tones])
    return soundings(amplitude, tones, samples.size / RATE)


def soundings(amplitude, tones, seconds):
    """The soundings that the tones' levels (windows x tones, as `levels` gives them) show."""
    if amplitude.shape[0] == 0 or not tones:
        return Audition([], seconds)
    centres = (np.arange(amplitude.shape[0]) * HOP + WINDOW / 2) / RATE
    loudest = amplitude.argmax(axis=1)
    heard = np.where(amplitude.max(axis=1) > PRESENT, loudest, -1)
    runs = []  # [tone index, first window, last window]
    for i, label in enumerate(heard):
        if label < 0:
            continue
        if runs and runs[-1][0] == label and centres[i] - centres[runs[-1][2]] <= BRIDGED_GAP + 1e-9:
            runs[-1][2] = i
        else:
            runs.append([label, i, i])
    heard_runs = []
    for label, first, last in runs:
        start, end = centres[first] - HOP / RATE / 2, centres[last] + HOP / RATE / 2
        if end - start < SHORTEST:
            continue
        if heard_runs and heard_runs[-1].tone is tones[label] and start - heard_runs[-1].end <= BRIDGED_GAP:
            heard_runs[-1].end = end  # a click of another tone in between was not heard as a change
            continue
        heard_runs.append(Sounding(tones[label], start, end))
    return Audition(heard_runs, seconds)


class Recorder:
    """Records the null sink's monitor with parec into a raw file while the test runs.
    Times are seconds from when the recorder started (the recording's first sample)."""

    def __init__(self, path, tones, sink=None):
        self.path = pathlib.Path(path)
        self.tones = tones
        self.sink = sink or os.environ.get("BRINDLECUE_USERPATH_SINK", "audition")
        self.process = None
        self.started = None
        # The levels of the windows analysed so far: each look at the recording reads
        # and analyses only what was added since the last.
        self.amplitude = np.zeros((0, len(tones)))

    def start(self):
        self.stream = open(self.path, "wb")
        self.process = subprocess.Popen(
            ["parec", "--latency-msec=20", "-d", f"{self.sink}.monitor", "--format=s16le",
             f"--rate={RATE}", "--channels=1", "--raw"],
            stdout=self.stream, stderr=subprocess.DEVNULL)
        self.started = time.monotonic()
        # Recording begins once the server has the stream; its first bytes arrive soon after.
        deadline = time.monotonic() + 10
        while self.path.stat().st_size == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("parec did not start recording the null sink")
            time.sleep(0.02)
        self.started = time.monotonic() - self.path.stat().st_size / 2 / RATE
        return self

    def now(self):
        """Seconds since the recording's first sample."""
        return time.monotonic() - self.started

    def audition(self):
        """What has been recorded so far."""
        done = self.amplitude.shape[0]
        with open(self.path, "rb") as recording:
            recording.seek(done * HOP * 2)
            data = recording.read()
        # parec may be in the middle of writing a sample.
        new = np.frombuffer(data[: len(data) // 2 * 2], dtype="<i2").astype(np.float64)
        if new.size >= WINDOW:
            added, _ = levels(new, [t.frequency for t in self.tones])
            self.amplitude = np.vstack([self.amplitude, added])
        seconds = (done * HOP + new.size) / RATE
        return soundings(self.amplitude, self.tones, seconds)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process:
            self.stream.close()
        self.process = None
        return self.audition()
