"""The desktop's notifications, as far as the tests need them: a small notification service
on the private session bus (org.freedesktop.Notifications, the name every desktop's
notification area owns) that shows nothing and writes down each notification it is given.

Used by a test: `Notifications(path).start()`, then `received()`; the service itself runs in
a process of its own (this file run as a program), so it answers while the test waits."""

import json
import pathlib
import subprocess
import sys
import time

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" name="app_name" type="s"/>
      <arg direction="in" name="replaces_id" type="u"/>
      <arg direction="in" name="app_icon" type="s"/>
      <arg direction="in" name="summary" type="s"/>
      <arg direction="in" name="body" type="s"/>
      <arg direction="in" name="actions" type="as"/>
      <arg direction="in" name="hints" type="a{sv}"/>
      <arg direction="in" name="expire_timeout" type="i"/>
      <arg direction="out" name="id" type="u"/>
    </method>
    <method name="CloseNotification">
      <arg direction="in" name="id" type="u"/>
    </method>
    <method name="GetCapabilities">
      <arg direction="out" name="capabilities" type="as"/>
    </method>
    <method name="GetServerInformation">
      <arg direction="out" name="name" type="s"/>
      <arg direction="out" name="vendor" type="s"/>
      <arg direction="out" name="version" type="s"/>
      <arg direction="out" name="spec_version" type="s"/>
    </method>
  </interface>
</node>
"""


class Notifications:
    """The notification service of the private desktop, and what it was given."""

    def __init__(self, record_path):
        self.record_path = pathlib.Path(record_path)
        self.process = None

    def start(self):
        self.record_path.write_text("")
        ready = self.record_path.with_suffix(".ready")
        ready.unlink(missing_ok=True)
        self.process = subprocess.Popen([sys.executable, __file__, str(self.record_path), str(ready)],
                                        stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not ready.exists():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the notification service did not take its name on the session bus")
            time.sleep(0.05)
        return self

    def received(self):
        """The notifications given so far: dicts with app_name, summary, body, hints."""
        return [json.loads(line) for line in self.record_path.read_text().splitlines() if line]

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)
        self.process = None


def serve(record_path, ready_path):
    from gi.repository import Gio, GLib

    record = open(record_path, "a", encoding="utf-8")
    counter = [0]

    def called(connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, timeout = parameters.unpack()
            counter[0] += 1
            record.write(json.dumps({"app_name": app_name, "summary": summary, "body": body, "icon": icon,
                                     "hints": {k: str(v) for k, v in hints.items()}, "sender": sender}) + "\n")
            record.flush()
            invocation.return_value(GLib.Variant("(u)", (counter[0],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("userpath-notifications", "tests", "1", "1.2")))
        else:
            invocation.return_value(None)

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    loop = GLib.MainLoop()

    def bus_acquired(connection, name):
        connection.register_object(PATH, node.interfaces[0], called, None, None)

    def name_acquired(connection, name):
        pathlib.Path(ready_path).write_text("ready\n")

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, bus_acquired, name_acquired,
                     lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()


if __name__ == "__main__":
    serve(sys.argv[1], sys.argv[2])
