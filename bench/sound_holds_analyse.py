#!/usr/bin/python3
"""Finds the holes in a recording of a piece that never falls silent (raw signed 16-bit
little-endian mono at 44100 Hz): stretches of digital silence of 2 ms or more between the
piece's first and last sound, the first SECONDS of it.

usage: sound_holds_analyse.py RECORDING SECONDS
Prints 'hole AT_S LENGTH_MS' for each, then 'holes COUNT TOTAL_MS'."""

import sys

import numpy as np

RATE = 44100
SILENT = 1  # of 32767: the mix of a stream that ran dry is exact zeros
SHORTEST = int(0.002 * RATE)


def main():
    recording, seconds = sys.argv[1], float(sys.argv[2])
    samples = np.fromfile(recording, dtype="<i2").astype(np.int32)
    sounding = np.flatnonzero(np.abs(samples) > SILENT)
    if sounding.size == 0:
        print("hole 0.000 0.0 (nothing sounded)")
        print(f"holes 1 {seconds * 1000:.0f}")
        return
    first = sounding[0]
    last = min(sounding[-1], first + int(seconds * RATE))
    silent = np.abs(samples[first:last]) <= SILENT
    # The starts and ends of runs of silence.
    edges = np.diff(np.concatenate(([0], silent.astype(np.int8), [0])))
    starts, ends = np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)
    total = 0.0
    count = 0
    for start, end in zip(starts, ends):
        if end - start >= SHORTEST:
            count += 1
            length = (end - start) / RATE * 1000
            total += length
            print(f"hole {start / RATE:.3f} {length:.1f}")
    print(f"holes {count} {total:.0f}")


main()
