#!/usr/bin/python3
"""Reads recordings of auditions (raw signed 16-bit little-endian mono at 44100 Hz) and
prints figures in milliseconds and decibels.

  intro_timeline_analyse.py timeline RECORDING INTRO_SECONDS FREQ...
      Each file of the audition is a sine of its own frequency, in the order given; each
      intro's start and end are where its tone's level crosses half of its steady level
      (10 ms windows, 1 ms hop). Prints one line per intro, then
      'summary gap_median gap_p95 error_median error_p95' and
      'click DB': the energy above 6 kHz in a 6 ms window at each cut (the most of windows
      at the end of one intro, the start of the next and halfway between), against the level
      away from the cuts (the median over the cuts).
  intro_timeline_analyse.py next RECORDING TIMES PRESSES FREQ...
      The same tones, Next pressed at the CLOCK_MONOTONIC times in the file PRESSES (lines
      'next SECONDS'). TIMES holds the recorder's reads ('AUDIO_SECONDS ARRIVAL'): the moment
      of each sample is the line through the earliest arrivals of each second of audio (the
      sound server's clock and CLOCK_MONOTONIC need not run at quite the same rate). Prints
      'next median_ms p95_ms': from each press to the next tone's start.
  intro_timeline_analyse.py seek RECORDING TIMES PRESSES FREQ_B FREQ_A
      Files whose first part is a sine of FREQ_A and whose second part one of FREQ_B, sought
      at the CLOCK_MONOTONIC times in PRESSES (lines 'seek SECONDS') into the second part,
      the first, the second... (TIMES as for next). Prints 'seek median_ms p95_ms': from each
      seek to the tone sought crossing half of its steady level.
  intro_timeline_analyse.py loudness RECORDING INTRO_SECONDS COUNT
      COUNT intros of INTRO_SECONDS each, following each other from where the sound starts.
      Prints each intro's loudness (EBU R128 K-weighting, ungated, LUFS) and
      'spread DB': the loudest less the quietest."""

import sys

import numpy as np

RATE = 44100
WINDOW = 441  # 10 ms
HOP = 44  # about 1 ms
CLICK_WINDOW = 265  # 6 ms
CLICK_FREQUENCY = 6000.0
AWAY = 0.05  # seconds either side of a cut that do not count as "away from the cuts"


def read(recording):
    return np.fromfile(recording, dtype="<i2").astype(np.float64)


def levels(samples, frequencies):
    frames = np.lib.stride_tricks.sliding_window_view(samples, WINDOW)[::HOP]
    t = np.arange(WINDOW) / RATE
    hann = np.hanning(WINDOW)
    basis = np.exp(-2j * np.pi * np.outer(t, frequencies)) * hann[:, None]
    return np.abs(frames @ basis)  # frames x frequencies


def first_run(present):
    """First contiguous run of True, as (first index, last index), or None."""
    indices = np.flatnonzero(present)
    if indices.size == 0:
        return None
    start = indices[0]
    breaks = np.flatnonzero(np.diff(indices) > 5)  # tolerate a few ms of dropout
    end = indices[breaks[0]] if breaks.size else indices[-1]
    return start, end


def tone_runs(samples, frequencies):
    """(start, end) in seconds of each tone's first sounding, in the order given."""
    level = levels(samples, frequencies)
    centre = (np.arange(level.shape[0]) * HOP + WINDOW / 2) / RATE
    runs = []
    for i in range(len(frequencies)):
        steady = np.percentile(level[:, i], 99.5)
        run = first_run(level[:, i] > steady / 2)
        if run is None or steady < 100:
            print(f"intro {i + 1}: not found", file=sys.stderr)
            sys.exit(1)
        runs.append((centre[run[0]], centre[run[1]]))
    return runs


def high_passed(samples):
    spectrum = np.fft.rfft(samples)
    spectrum[np.fft.rfftfreq(samples.size, 1 / RATE) < CLICK_FREQUENCY] = 0
    return np.fft.irfft(spectrum, samples.size)


def click(samples, runs):
    high = high_passed(samples)
    away = np.ones(samples.size, dtype=bool)
    cuts = []
    for (_, end), (start, _) in zip(runs[:-1], runs[1:]):
        cuts.append((end, start))
        away[max(0, int((end - AWAY) * RATE)):int((start + AWAY) * RATE)] = False
    away[:int(runs[0][0] * RATE)] = False
    away[int(runs[-1][1] * RATE):] = False
    reference = np.mean(samples[away] ** 2)
    energies = []
    for end, start in cuts:
        energy = 0.0
        for moment in (end, (end + start) / 2, start):
            first = int(moment * RATE) - CLICK_WINDOW // 2
            energy = max(energy, np.mean(high[first:first + CLICK_WINDOW] ** 2))
        energies.append(10 * np.log10(max(energy, 1e-12) / reference))
    return float(np.median(energies))


def timeline(recording, intro, frequencies):
    samples = read(recording)
    runs = tone_runs(samples, frequencies)
    errors, gaps = [], []
    for i, (start, end) in enumerate(runs):
        errors.append((end - start - intro) * 1000)
        line = f"intro {i + 1:2d}: length {1000 * (end - start):7.1f} ms"
        if i + 1 < len(runs):
            gaps.append((runs[i + 1][0] - end) * 1000)
            line += f", gap to next {gaps[-1]:6.1f} ms"
        print(line)
    gaps, errors = np.array(gaps), np.array(errors)
    print("summary %.1f %.1f %.1f %.1f"
          % (np.median(gaps), np.percentile(gaps, 95), np.median(errors), np.percentile(np.abs(errors), 95)))
    print("click %.0f" % click(samples, runs))


def sample_clock(times_file):
    """(offset, slope): the CLOCK_MONOTONIC moment of the recording's second t is offset + slope * t."""
    reads = np.loadtxt(times_file, ndmin=2)
    audio, arrived = reads[:, 0], reads[:, 1]
    firsts = []
    for second in np.unique(np.floor(audio[audio > 1.0])):
        inside = np.flatnonzero(np.floor(audio) == second)
        firsts.append(inside[np.argmin(arrived[inside] - audio[inside])])
    slope, offset = np.polyfit(audio[firsts], arrived[firsts], 1)
    return offset, slope


def next_latency(recording, times_file, presses_file, frequencies):
    samples = read(recording)
    runs = tone_runs(samples, frequencies)
    offset, slope = sample_clock(times_file)
    presses = [float(line.split()[1]) for line in open(presses_file) if line.startswith("next ")]
    latencies = []
    for i, pressed in enumerate(presses[:len(runs) - 1]):
        sounded = offset + slope * runs[i + 1][0]
        latencies.append((sounded - pressed) * 1000)
        print(f"next {i + 1:2d}: {latencies[-1]:6.1f} ms")
    print(f"recording clock: {1e6 * (slope - 1):+.0f} ppm against CLOCK_MONOTONIC")
    print("next %.0f %.0f" % (np.median(latencies), np.percentile(latencies, 95)))


def seek_latency(recording, times_file, presses_file, frequencies):
    samples = read(recording)
    level = levels(samples, frequencies)
    half = np.percentile(level, 99.5, axis=0) / 2
    centre = (np.arange(level.shape[0]) * HOP + WINDOW / 2) / RATE
    offset, slope = sample_clock(times_file)
    presses = [float(line.split()[1]) for line in open(presses_file) if line.startswith("seek ")]
    latencies = []
    for i, pressed in enumerate(presses):
        sought = i % len(frequencies)
        since = np.flatnonzero((centre >= (pressed - offset) / slope) & (level[:, sought] > half[sought]))
        if since.size == 0:
            break
        latencies.append((offset + slope * centre[since[0]] - pressed) * 1000)
        print(f"seek {i + 1:2d}: {latencies[-1]:6.1f} ms")
    print("seek %.0f %.0f" % (np.median(latencies), np.percentile(latencies, 95)))


def k_weighted_power(samples):
    """Mean square after EBU R128's K-weighting, applied in the frequency domain."""
    k = np.tan(np.pi * 1681.974450955533 / RATE)
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    q = 0.7071752369554196
    a0 = 1 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    k = np.tan(np.pi * 38.13547087602444 / RATE)
    q = 0.5003270373238773
    high_b = [1, -2, 1]
    high_a = [1, 2 * (k * k - 1) / (1 + k / q + k * k), (1 - k / q + k * k) / (1 + k / q + k * k)]
    spectrum = np.fft.rfft(samples)
    z = np.exp(-1j * 2 * np.pi * np.fft.rfftfreq(samples.size))  # cycles per sample

    def response(b, a):
        return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)

    weighted = np.fft.irfft(spectrum * response(shelf_b, shelf_a) * response(high_b, high_a), samples.size)
    return np.mean(weighted ** 2)


def loudness(recording, intro, count):
    samples = read(recording) / 32768.0
    first = int(np.argmax(np.abs(samples) > 10 ** (-50 / 20)))
    values = []
    for i in range(count):
        begin = first + int((i * intro + 0.1) * RATE)
        end = first + int(((i + 1) * intro - 0.1) * RATE)
        # The recording is the mix of both channels: a sound on both reads as on one.
        values.append(-0.691 + 10 * np.log10(k_weighted_power(samples[begin:end])) + 10 * np.log10(2))
        print(f"intro {i + 1:2d}: {values[-1]:6.1f} LUFS")
    print("spread %.1f" % (max(values) - min(values)))


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "timeline":
        timeline(arguments[0], float(arguments[1]), np.array([float(f) for f in arguments[2:]]))
    elif command == "next":
        next_latency(arguments[0], arguments[1], arguments[2], np.array([float(f) for f in arguments[3:]]))
    elif command == "seek":
        seek_latency(arguments[0], arguments[1], arguments[2], np.array([float(f) for f in arguments[3:]]))
    elif command == "loudness":
        loudness(arguments[0], float(arguments[1]), int(arguments[2]))
    else:
        sys.exit(__doc__)


main()
