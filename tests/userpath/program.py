"""The real program as a process: started the way a desktop starts it (accessibility on,
the X display, the sound server's default output), sent signals, and ended."""

import os
import pathlib
import signal
import subprocess
import time


class Program:
    """One run of the executable, its output kept in a log file."""

    def __init__(self, executable, log_path):
        self.executable = executable
        self.log_path = pathlib.Path(log_path)
        self.process = None
        self.started = None

    def start(self):
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("BRINDLECUE_AUDIO_SINK", None)  # the desktop's default output: the recorded null sink
        self.log = open(self.log_path, "ab")
        self.process = subprocess.Popen([self.executable], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, cwd=env.get("HOME"))
        self.started = time.monotonic()
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process is not None and self.process.poll() is None

    def send(self, signal_number):
        if self.running():
            self.process.send_signal(signal_number)

    def terminate(self):
        """What the desktop does at log-out or `kill`: SIGTERM."""
        self.send(signal.SIGTERM)

    def wait_exit(self, timeout):
        """The exit code, or None when the program is still running after `timeout` seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        if self.process is not None:
            self.log.close()

    def output(self):
        """The program's printed output so far (its last lines), for failure messages."""
        try:
            lines = self.log_path.read_text(errors="replace").splitlines()
        except OSError:
            return ""
        return "\n".join(lines[-40:])
