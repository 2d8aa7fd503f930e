"""The private desktop's sound server as a test sees it: its streams, and ending it the way a
crash does and starting it again (the same socket and null sink, so programs find it)."""

import os
import signal
import subprocess
import time

_started = None


def streams():
    """The playback streams on the server now (pactl's short list), or None when it does not answer."""
    done = subprocess.run(["pactl", "list", "short", "sink-inputs"], capture_output=True, text=True, timeout=10)
    if done.returncode != 0:
        return None
    return [line for line in done.stdout.splitlines() if line.strip()]


def answers():
    return subprocess.run(["pactl", "info"], capture_output=True, timeout=10).returncode == 0


def kill():
    """Ends the sound server at once (SIGKILL), as a crash does, and waits until it is gone."""
    global _started
    if _started is not None:
        _started.kill()
        _started.wait()
        _started = None
    else:
        os.kill(int(os.environ["BRINDLECUE_USERPATH_PULSE_PID"]), signal.SIGKILL)
    end = time.monotonic() + 10
    while answers():
        if time.monotonic() > end:
            raise AssertionError("the sound server still answers after SIGKILL")
        time.sleep(0.05)


def start():
    """Starts the sound server again with the private desktop's settings; returns when it answers."""
    global _started
    scratch = os.environ["BRINDLECUE_USERPATH_SCRATCH"]
    socket = os.path.join(scratch, "pulse.socket")
    if os.path.exists(socket):
        os.remove(socket)  # left behind by the server that was killed
    _started = subprocess.Popen(
        ["pulseaudio", "-n", "-F", os.environ["BRINDLECUE_USERPATH_PULSE_CONFIG"], "--daemonize=no",
         "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
         f"--log-target=file:{scratch}/logs/pulse-again.log"])
    end = time.monotonic() + 10
    while not answers():
        if time.monotonic() > end:
            raise AssertionError("the sound server did not start again")
        time.sleep(0.05)
