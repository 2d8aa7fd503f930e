#!/usr/bin/python3
"""Records a PulseAudio source (raw signed 16-bit little-endian mono at 44100 Hz) until ended
by SIGTERM, and notes when each read arrived on CLOCK_MONOTONIC, so that moments the program
prints can be found in the recording.

usage: record_monitor.py SOURCE RECORDING TIMES
TIMES gets a line 'AUDIO_SECONDS ARRIVAL' per read: how much audio had been read, and when
that read arrived."""

import signal
import subprocess
import sys
import time

RATE = 44100
BYTES_PER_FRAME = 2


def main():
    source, recording, times_file = sys.argv[1:4]
    parec = subprocess.Popen(["parec", "--latency-msec=10", "-d", source, "--format=s16le", f"--rate={RATE}",
                              "--channels=1", "--raw"], stdout=subprocess.PIPE)
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    total = 0
    with open(recording, "wb") as out, open(times_file, "w") as times:
        while not stopping:
            data = parec.stdout.read1(4096)
            arrived = time.monotonic()
            if not data:
                break
            out.write(data)
            total += len(data)
            times.write(f"{total / BYTES_PER_FRAME / RATE:.6f} {arrived:.6f}\n")
    parec.terminate()
    parec.wait()


main()
