#!/usr/bin/python3
"""Reads a recording of auditioned tones and prints each intro's length error and the
gap (silence, or overlap when negative) before the next intro, in milliseconds.

usage: intro_timeline_analyse.py RECORDING.raw INTRO_SECONDS FREQ...
The recording is raw signed 16-bit little-endian mono at 44100 Hz. Each file of the
audition is a sine of its own frequency, in the order given; each intro's start and end
are where its tone's level crosses half of its steady level (10 ms windows, 1 ms hop).
Prints one line per intro, then 'summary gap_median gap_p95 error_median error_p95'."""

import sys

import numpy as np

RATE = 44100
WINDOW = 441  # 10 ms
HOP = 44  # about 1 ms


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


def main():
    recording, intro = sys.argv[1], float(sys.argv[2])
    frequencies = np.array([float(f) for f in sys.argv[3:]])
    samples = np.fromfile(recording, dtype="<i2").astype(np.float64)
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
    errors, gaps = [], []
    for i, (start, end) in enumerate(runs):
        errors.append((end - start - intro) * 1000)
        line = f"intro {i + 1:2d}: length {1000 * (end - start):7.1f} ms"
        if i + 1 < len(runs):
            gaps.append((runs[i + 1][0] - end) * 1000)
            line += f", gap to next {gaps[-1]:6.1f} ms"
        print(line)
    gaps, errors = np.array(gaps), np.array(errors)
    print(
        "summary %.1f %.1f %.1f %.1f"
        % (np.median(gaps), np.percentile(gaps, 95), np.median(errors), np.percentile(np.abs(errors), 95))
    )


main()
