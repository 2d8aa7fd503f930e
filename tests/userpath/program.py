"""The real program as a process: started the way a desktop starts it (accessibility on,
the X display, the sound server's default output), sent signals, and ended."""

import os
import pathlib
import signal
import subprocess
import time


def program_environment(changes=None):
    """The environment the desktop starts the program with, with `changes` made to it."""
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_QPA_PLATFORM"] = "xcb"
    # What the global hot keys did, in the program's output (usercase waits for it).
    env["QT_LOGGING_RULES"] = "brindlecue.hotkeys.debug=true"
    env.pop("BRINDLECUE_AUDIO_SINK", None)  # the desktop's default output: the recorded null sink
    for name, value in (changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = str(value)
    return env


class Program:
    """One run of the executable, its output kept in a log file."""

    def __init__(self, executable, log_path, arguments=(), environment=None, folder=None):
        """`arguments` follow the executable on its command line; `environment` adds to (a value
        of None takes away from) the desktop's environment; `folder` is where it is started
        (the home folder unless given)."""
        self.executable = executable
        self.log_path = pathlib.Path(log_path)
        self.arguments = [str(a) for a in arguments]
        self.environment = environment or {}
        self.folder = folder
        self.process = None
        self.started = None

    def start(self):
        self.log = open(self.log_path, "ab")
        self.process = subprocess.Popen([self.executable, *self.arguments], env=program_environment(self.environment),
                                        stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        cwd=self.folder or os.environ.get("HOME"))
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

    def log_text(self):
        """Everything the program has printed so far."""
        try:
            return self.log_path.read_text(errors="replace")
        except OSError:
            return ""

    def output(self):
        """The program's printed output so far (its last lines), for failure messages."""
        try:
            lines = self.log_path.read_text(errors="replace").splitlines()
        except OSError:
            return ""
        return "\n".join(lines[-40:])


def run_to_end(executable, arguments, log_path, timeout, environment=None, folder=None):
    """Runs the executable with `arguments` as a command typed in a terminal does, and waits for
    it to end: (exit code, its output), or (None, its output so far) when it was still running
    after `timeout` seconds (it is ended then)."""
    with open(log_path, "ab") as log:
        start = log.tell()
        process = subprocess.Popen([executable, *map(str, arguments)], env=program_environment(environment),
                                   stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   cwd=folder or os.environ.get("HOME"))
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = None
    with open(log_path, "rb") as log:
        log.seek(start)
        return code, log.read().decode(errors="replace")
