#!/usr/bin/python3
"""Records a PulseAudio source (raw signed 16-bit little-endian mono at 44100 Hz) until ended
by SIGTERM, and tells when its first sample was taken on CLOCK_MONOTONIC, so that moments
the program prints can be found in the recording.

usage: record_monitor.py SOURCE RECORDING START_FILE
The start is the earliest that the data read so far allows: each read's arrival time less
the length of everything read until then."""

import signal
import subprocess
import sys
import time

RATE = 44100
BYTES_PER_FRAME = 2


def main():
    source, recording, start_file = sys.argv[1:4]
    parec = subprocess.Popen(["parec", "--latency-msec=10", "-d", source, "--format=s16le", f"--rate={RATE}",
                              "--channels=1", "--raw"], stdout=subprocess.PIPE)
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    start = float("inf")
    total = 0
    with open(recording, "wb") as out:
        while not stopping:
            data = parec.stdout.read1(4096)
            arrived = time.monotonic()
            if not data:
                break
            out.write(data)
            total += len(data)
            start = min(start, arrived - total / BYTES_PER_FRAME / RATE)
    parec.terminate()
    parec.wait()
    with open(start_file, "w") as out:
        out.write(f"{start:.6f}\n")


main()
