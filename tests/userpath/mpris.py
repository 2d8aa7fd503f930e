"""The program as the desktop's media controls see it: playerctl over the session bus, and
the program's media-controls name on that bus."""

import subprocess

from gi.repository import Gio, GLib

PLAYER = "brindlecue"
BUS_NAME = f"org.mpris.MediaPlayer2.{PLAYER}"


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


def on_the_bus():
    """Whether a running program holds its media-controls name (or an instance's) on the
    session bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                          None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE, 2000, None)
    return any(name == BUS_NAME or name.startswith(BUS_NAME + ".") for name in reply.unpack()[0])


def players():
    """The media-controls names of the program on the session bus (one per running program
    that offers them)."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                          None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE, 2000, None)
    return sorted(name for name in reply.unpack()[0] if name == BUS_NAME or name.startswith(BUS_NAME + "."))
