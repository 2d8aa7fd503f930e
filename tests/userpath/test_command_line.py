#!/usr/bin/python3
"""The command line and "Open With": `brindlecue --help` and `brindlecue --version` answer
and end; `brindlecue --start FILE1 FILE2` on a fresh start lists the two files and plays
them in that order; and a file manager's "Open With Brindlecue" (the program's desktop file
launched with two more files) hands them to the program that runs."""

import pathlib
import re
import shlex
import subprocess

import stored
import tones
import usercase

INTRO = 2
TOLERANCE = 0.3
DESKTOP_FILE = pathlib.Path(__file__).resolve().parents[2] / "desktop" / "brindlecue.desktop"


class CommandLine(usercase.UserPathCase):
    def install_desktop_file(self):
        """The program's desktop file where a desktop looks for one user's applications, its
        Exec line pointing at the program under test."""
        applications = stored.data_home() / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        text = DESKTOP_FILE.read_text(encoding="utf-8")
        text, replaced = re.subn(r"(?m)^Exec=\S+", lambda _: "Exec=" + shlex.quote(str(self.executable)), text)
        self.assertEqual(replaced, 1, f"{DESKTOP_FILE} has no Exec line")
        installed = applications / "brindlecue.desktop"
        installed.write_text(text, encoding="utf-8")
        return installed

    def test_help_version_start_and_open_with(self):
        with self.subTest("--help and --version, also in a terminal with no display (over ssh, a package's checks)"):
            no_display = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None}
            for option, answer in (("--help", r"--start"), ("--version", r"\d+\.\d+")):
                for environment in (None, no_display):
                    code, output = self.start_to_end([option], timeout=15, environment=environment)
                    where = "with a display" if environment is None else "with no display"
                    print(f"  {option} {where}: exit code {code}; {output.strip()[:200]!r}", flush=True)
                    self.assertEqual(code, 0, f"brindlecue {option} {where} did not answer and end with 0 (exit code {code})")
                    self.assertRegex(output, answer, f"brindlecue {option} {where} did not answer as expected")

        pieces = tones.make_tones(self.work, ["one", "two", "three", "four"], 5)
        one, two, three, four = pieces
        self.stored.write(play_in_order=True, intro_seconds=INTRO, volume=100)
        recorder = self.record(pieces)
        with self.subTest("--start FILE1 FILE2 on a fresh start"):
            self.launch(arguments=["--start", one.path, two.path])
            self.wait_until(lambda: [s for s in recorder.audition().joined().soundings
                                     if s.tone is two and recorder.now() > s.end + 0.3], 2 * INTRO + 20,
                            "the second file's intro to end")
            heard = recorder.audition().joined()
            print(f"  heard: {heard}", flush=True)
            self.assertEqual(heard.names()[:2], ["one", "two"], f"heard: {heard}")
            for sounding in heard.soundings[:2]:
                self.assertAlmostEqual(sounding.length, INTRO, delta=TOLERANCE, msg=f"heard: {heard}")
            self.assertEqual(self.file_list().texts(), [str(one.path), str(two.path)])

        with self.subTest("Open With hands the files to the program that runs"):
            if not self.programs or not self.program.running():
                self.launch()
            before = self.file_list().texts()
            desktop_file = self.install_desktop_file()
            # The program gio starts keeps gio's output open: it goes to a file, not to a pipe.
            with open(self.logs / "gio-launch.log", "w+") as log:
                code = subprocess.run(["gio", "launch", str(desktop_file), str(three.path), str(four.path)],
                                      stdout=log, stderr=subprocess.STDOUT, timeout=30).returncode
                log.seek(0)
                self.assertEqual(code, 0, f"gio launch failed: {log.read()}")
            self.wait_until(lambda: self.file_list().texts() == before + [str(three.path), str(four.path)], 20,
                            "the two files to join the file list of the program that runs")
            self.assertTrue(self.program.running(), "the program that ran has ended")


if __name__ == "__main__":
    usercase.main()
