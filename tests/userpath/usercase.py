"""The frame of every user-path test: launches the real program on the private desktop that
tests/userpath/run made, waits the way a person waits (for a control to appear, for a sound
to be heard) while watching for message boxes, and ends everything the test started.

A message box that the test did not say it expects fails the test with the box's text: a
person would have had to read and answer it, so the program did not do what was asked."""

import contextlib
import os
import pathlib
import re
import signal
import subprocess
import sys
import time
import unittest

import pyatspi

import program
import recording
import screen
import stored

START = "Start Playing (Ctrl+Shift+X)"
STOP = "Stop Playing (Ctrl+Shift+X)"
PAUSE = "Pause (Ctrl+Shift+C)"
RESUME = "Resume (Ctrl+Shift+C)"
PREVIOUS = "Previous MP3 (Ctrl+Shift+Z)"
NEXT = "Next MP3 (Ctrl+Shift+B)"
DELETE = "Delete Playing MP3 File To Recycling Bin"
PLAY_ON = "Play on"
PLAY_RANDOMLY = "Play randomly"
PLAY_IN_ORDER = "Play in order"
FILE_LIST = "MP3 File(s)"
FOLDER_LIST = "MP3 Folder(s)"
INTRO_BOX = "How many seconds of the intro would you like to play before next song"

# Longer than any start-up of the program on a busy machine, including the sound system's
# first look at its plug-ins in a fresh home folder.
LAUNCH_TIMEOUT = 60
# The program's own report that its start step has taken the global hot keys (Play on is the
# last one); they are taken once the window has come up.
HOT_KEYS_TAKEN = re.compile(r'"PlayOn" .*registered:')


def artefacts_folder():
    """Where pictures the tests take are kept after the run: BRINDLECUE_USERPATH_ARTEFACTS, else
    "userpath-artefacts" in the folder the test runs in (ctest's folder of the tests)."""
    folder = pathlib.Path(os.environ.get("BRINDLECUE_USERPATH_ARTEFACTS") or pathlib.Path.cwd() / "userpath-artefacts")
    folder.mkdir(parents=True, exist_ok=True)
    return folder


class UnexpectedBox(AssertionError):
    pass


class UserPathCase(unittest.TestCase):
    executable = None
    # Each test file's whole run is limited below ctest's limit, so that a hang ends as a
    # failure with its explanation and the clean-up still runs.
    deadline_seconds = 240

    @classmethod
    def setUpClass(cls):
        def out_of_time(signal_number, frame):
            raise TimeoutError(f"the test ran longer than {cls.deadline_seconds} s")

        signal.signal(signal.SIGALRM, out_of_time)
        signal.alarm(cls.deadline_seconds)

    @classmethod
    def tearDownClass(cls):
        signal.alarm(0)

    def setUp(self):
        scratch = pathlib.Path(os.environ["BRINDLECUE_USERPATH_SCRATCH"])
        self.work = scratch / "work" / self.id().split(".")[-1]
        self.work.mkdir(parents=True, exist_ok=True)
        self.logs = scratch / "logs"
        self.stored = stored.StoredLists()
        self.stored.clear()
        self.trash = stored.Trash()
        self.trash.empty()
        self.programs = []
        self.commands_run = 0
        self.screen = None
        self.recorder = None
        self.expected_boxes = []
        self.reported_boxes = set()
        self.status_history = None
        self.addCleanup(self.end_everything)

    # --- the program ------------------------------------------------------------------

    def start_program(self, arguments=(), environment=None, folder=None):
        """Starts the program and returns at once (its window need not be up yet); the
        arguments are those of program.Program."""
        log = self.logs / f"{self.id().split('.')[-1]}-{len(self.programs) + 1}.log"
        run = program.Program(self.executable, log, arguments, environment, folder).start()
        self.programs.append(run)
        self.program = run
        self.screen = screen.Screen(run.pid)
        return run

    def launch(self, arguments=(), environment=None, folder=None):
        """Starts the program and waits until its window is up and ready for a person."""
        self.start_program(arguments, environment, folder)
        self.wait_until(lambda: self.screen.button(START) or self.screen.button(STOP), LAUNCH_TIMEOUT,
                        "the window with its Start Playing button")
        # A desktop gives a window that opens the keyboard focus, and the window its first control.
        self.wait_until(lambda: screen.focus_window_of(self.program.pid), 10, "the window to be visible")
        # Its X window, for what a window manager would do to it (size, close).
        self.window = screen.visible_windows_of(self.program.pid)[-1]
        return self.screen

    def wait_for_hot_keys(self):
        """Waits until the program has taken its global hot keys, as it tells in its output."""
        self.wait_until(lambda: HOT_KEYS_TAKEN.search(self.program.log_text()), 10,
                        "the program to take its global hot keys")

    def end_run(self):
        """Ends the recording and every program started, whatever state they are in."""
        if self.recorder is not None:
            self.recorder.stop()
            self.recorder = None
        for run in self.programs:
            run.kill()
        self.screen = None
        self.reported_boxes.clear()

    def end_everything(self):
        try:
            if self.programs and self.program.running():
                self.fail_on_boxes()
        finally:
            self.end_run()

    def program_output(self):
        return self.program.output() if self.programs else ""

    def start_to_end(self, arguments, timeout=20, environment=None, folder=None):
        """Starts the program once more, as a command typed in a terminal (a second start
        while one runs, or --help), and waits for that start to end: (exit code, output), or
        (None, output) when it still ran after `timeout` seconds (it is ended then)."""
        self.commands_run += 1
        log = self.logs / f"{self.id().split('.')[-1]}-command-{self.commands_run}.log"
        return program.run_to_end(self.executable, arguments, log, timeout, environment, folder)

    # --- waiting and boxes --------------------------------------------------------------

    @contextlib.contextmanager
    def expecting_box(self, pattern, answer=("OK",)):
        """Within the block, a box whose text matches `pattern` (a regular expression) may
        appear; it is answered with the first of the buttons `answer` it has, and noted."""
        expectation = {"pattern": re.compile(pattern, re.S), "answer": answer, "seen": []}
        self.expected_boxes.append(expectation)
        try:
            yield expectation["seen"]
        finally:
            self.answer_boxes()
            self.expected_boxes.remove(expectation)

    @contextlib.contextmanager
    def expecting_dialog(self, pattern):
        """Within the block, a dialog (or box) whose title or text matches `pattern` may be open;
        the test works it itself (see `dialog`)."""
        expectation = {"pattern": re.compile(pattern, re.S), "answer": None, "seen": []}
        self.expected_boxes.append(expectation)
        try:
            yield expectation["seen"]
        finally:
            self.expected_boxes.remove(expectation)

    def dialog(self, pattern, timeout=10):
        """Waits for the dialog whose title or text matches `pattern` (inside an
        `expecting_dialog` block) and returns it as a screen.Box."""
        found = re.compile(pattern, re.S)
        return self.wait_until(lambda: next((b for b in self.screen.boxes()
                                             if found.search(b.title) or found.search(b.text)), None),
                               timeout, f"a dialog matching {pattern!r}")

    def choose_in_dialog(self, button, title, path):
        """Clicks `button`, and in the file or folder dialog it opens (its title matching
        `title`) types `path` and presses Enter, as a person who knows the path does."""
        with self.expecting_dialog(title):
            self.click_button(button)
            dialog = self.dialog(title)
            self.watch(0.3)  # the dialog takes the keyboard as it opens
            screen.type_text(str(path))
            screen.press_keys("Return")
            self.watch(0.5)
            if any(b.accessible.path == dialog.accessible.path for b in self.screen.boxes()):
                # A folder dialog may go into the folder on Enter; its button then takes it.
                screen.click(*dialog.button("Choose", "Select Folder", "Open", "OK").centre())
            self.wait_until(lambda: not any(b.accessible.path == dialog.accessible.path for b in self.screen.boxes()),
                            10, f"the dialog {dialog.title!r} to close")

    def answer_boxes(self):
        for box in self.screen.boxes() if self.screen else []:
            for expectation in self.expected_boxes:
                if expectation["answer"] is None:
                    if expectation["pattern"].search(box.title) or expectation["pattern"].search(box.text):
                        break  # the test works this dialog itself
                    continue
                if expectation["pattern"].search(box.text):
                    button = box.button(*expectation["answer"])
                    print(f"  box answered with {button.name}: {box}", flush=True)
                    expectation["seen"].append(box.text)
                    screen.click(*button.centre())
                    self.wait_for_box_to_close(box)
                    break
            else:
                if box.text in self.reported_boxes:
                    continue  # already the reason of a failure
                self.reported_boxes.add(box.text)
                raise UnexpectedBox(f"an unexpected message box appeared: {box}" + self.describe_state())

    def wait_for_box_to_close(self, box):
        # Until it has gone, a second answer would click whatever lies under it afterwards.
        end = time.monotonic() + 10
        while any(b.accessible.path == box.accessible.path for b in self.screen.boxes()):
            if time.monotonic() > end:
                raise AssertionError(f"the box stayed open after its {box.buttons[0].name} was pressed: {box}")
            time.sleep(0.05)

    def fail_on_boxes(self):
        if self.screen is not None and self.program.running():
            self.answer_boxes()

    def keep_status_history(self):
        """From now on, every text the status line shows while the test waits is kept, in
        order, in `status_history` (a message may stand there for only an intro's time)."""
        self.status_history = []

    def look(self):
        """What a person sees while waiting: fails at once on an unexpected box, and notes
        the status line when its history is kept."""
        self.fail_on_boxes()
        if self.status_history is not None and self.screen is not None and self.program.running():
            try:
                text = self.screen.status_text()
            except Exception:
                return
            if not self.status_history or self.status_history[-1] != text:
                self.status_history.append(text)

    def status_said(self, pattern):
        """The first text of the status line's history that matches `pattern`, or None."""
        return next((text for text in self.status_history if re.search(pattern, text)), None)

    def watch(self, seconds):
        """Lets `seconds` pass as a person waiting would, failing at once on an unexpected box."""
        end = time.monotonic() + seconds
        while True:
            self.look()
            left = end - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(0.1, left))

    def wait_until(self, condition, timeout, what):
        """Waits until `condition()` gives something true, which it returns; fails after
        `timeout` seconds saying it waited for `what`, or at once on an unexpected box."""
        end = time.monotonic() + timeout
        while True:
            self.look()
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError(f"waited {timeout} s for {what} in vain"
                                     + self.describe_state())
            time.sleep(0.1)

    def describe_state(self):
        parts = [f"in the trash: {self.trash.names()}"]
        if self.recorder is not None:
            parts.append(f"heard: {self.recorder.audition()}")
        if self.screen is not None and self.program.running():
            try:
                parts.append(f"status line: {self.screen.status_text()!r}")
            except Exception:
                pass
        if self.programs:
            parts.append(f"program output:\n{self.program_output()}")
        return "\n" + "\n".join(parts)

    # --- a person's actions ----------------------------------------------------------

    def button(self, name, index=0):
        return self.wait_until(lambda: self.screen.button(name, index), 10, f"the button {name!r}")

    def click_button(self, name, index=0, repeat=1, delay_ms=100):
        control = self.button(name, index)
        screen.click(*control.centre(), repeat=repeat, delay_ms=delay_ms)

    def file_list(self):
        return self.wait_until(lambda: self.screen.entry_list(FILE_LIST, 0), 10, "the file list")

    def folder_list(self):
        return self.wait_until(lambda: self.screen.entry_list(FOLDER_LIST, 1), 10, "the folder list")

    def intro_box(self):
        """The intro-length box (the window's only text box)."""
        return self.wait_until(lambda: self.screen.find(pyatspi.ROLE_TEXT, INTRO_BOX)
                               or self.screen.find(pyatspi.ROLE_TEXT), 10, "the intro-length box")

    def intro_seconds_shown(self):
        """The text of the intro-length box (the window's only text box)."""
        box = self.screen.find(pyatspi.ROLE_TEXT, INTRO_BOX) or self.screen.find(pyatspi.ROLE_TEXT)
        return box.text() if box else None

    def caption_is(self, name):
        return self.screen.button(name) is not None

    def option_checked(self, name):
        control = self.screen.radio(name)
        return control is not None and control.checked()

    def start_terminal(self, *command):
        """A terminal window (running `command`, else nothing) with the keyboard focus, as
        where the user works in another program; returns its X window."""
        title = "userpath terminal"
        run = list(command) or ["sleep", "600"]
        terminal = subprocess.Popen(["xterm", "-geometry", "60x10+0+0", "-title", title, "-e", *run],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (terminal.kill(), terminal.wait()))
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                               capture_output=True, text=True, timeout=20)
        window = found.stdout.split()[0]
        screen.xdotool("windowfocus", "--sync", window)
        return window

    # --- the recording -----------------------------------------------------------------

    def record(self, tones):
        self.recorder = recording.Recorder(self.work / "audition.raw", tones).start()
        return self.recorder

    def click_to_play(self, tone, at_least=0.3):
        """Clicks `tone`'s entry in the file list (a click on an entry plays it) and waits until
        it has been heard for `at_least` seconds (a Start on a fresh launch is tested apart)."""
        after = self.recorder.now()
        screen.click(*self.file_list().row(tone.path.name).centre())
        return self.wait_for_sounding(tone, 10, after=after, at_least=at_least)

    def wait_for_sounding(self, tone, timeout, after=0.0, at_least=0.3):
        """Waits until `tone` has been heard for `at_least` seconds after the moment `after`
        (seconds of the recording); returns the sounding."""

        def sounding():
            for s in self.recorder.audition().after(after).soundings:
                if s.tone is tone and s.length >= at_least:
                    return s
            return None

        return self.wait_until(sounding, timeout, f"{tone.name} to be heard")


def main():
    """Runs the test file's cases against the executable named on the command line."""
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} EXECUTABLE (run it through tests/userpath/run)")
    UserPathCase.executable = sys.argv.pop(1)
    # The accessibility bus answers within the test's own session bus.
    pyatspi.Registry.getDesktop(0)
    # pyatspi reaches tables through calls GLib marks as old; those warnings say nothing here.
    unittest.main(verbosity=2, warnings="ignore")
