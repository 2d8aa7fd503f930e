"""The program as the desktop's media controls see it: playerctl over the session bus."""

import subprocess

PLAYER = "brindlecue"


def playerctl(*arguments, timeout=10):
    """playerctl's answer (its output, stripped), or None when it failed."""
    try:
        done = subprocess.run(["playerctl", f"--player={PLAYER}", *arguments], capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.strip() if done.returncode == 0 else None


def status():
    return playerctl("status")


def url():
    return playerctl("metadata", "xesam:url")
