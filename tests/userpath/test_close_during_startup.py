#!/usr/bin/python3
"""Closing during start-up keeps the lists: the user's folder list names a music library of
some 55,000 files (the library and every folder in it, as "Add All Subfolders In Folder"
leaves it), and the program is told to close (SIGTERM, as at log-out) while its start-up is
still at work on it. It ends within a few seconds and leaves the stored lists as they were.
Started again and closed once idle, it still has them."""

import os
import pathlib
import re
import subprocess
import time

import mpris
import screen
import tones
import usercase

PROMPT_EXIT = 5  # seconds
BUSY = re.compile("scan|search|load|read", re.I)
MAKE_LIBRARY = pathlib.Path(__file__).resolve().parents[2] / "bench" / "make-library"


def subfolders(root):
    """`root` and every folder below it, as the program lists them: hidden folders and
    symbolic links left out, each with a trailing "/"."""
    found = [f"{root}/"]
    for folder, names, _ in os.walk(root):
        names[:] = sorted(n for n in names if not n.startswith(".")
                          and not os.path.islink(os.path.join(folder, n)))
        found += [f"{os.path.join(folder, n)}/" for n in names]
    return found


class CloseDuringStartup(usercase.UserPathCase):
    def test_closing_during_startup_keeps_the_lists(self):
        library = self.work / "Library"
        subprocess.run(["bash", str(MAKE_LIBRARY), str(library)], check=True)
        folders = subfolders(library)
        files = [p.path for p in tones.make_tones(self.work, ["kept", "also kept"], 3)]
        self.stored.write(files=files, folders=folders, play_in_order=True, intro_seconds=2, volume=100)
        files, folders = self.stored.files(), self.stored.folders()

        with self.subTest("close while start-up is at work"):
            self.close_while_starting(files, folders)
        self.end_run()
        with self.subTest("start again and close once idle"):
            self.close_once_idle(files, folders)

    def close_while_starting(self, files, folders):
        run = self.start_program()
        # The first sign of a starting program, then the close at once.
        self.wait_until(lambda: mpris.on_the_bus() or screen.visible_windows_of(run.pid), 30,
                        "the program to appear on the session bus or the screen")
        busy = self.startup_busy(run)
        run.terminate()
        signalled = time.monotonic()
        code = run.wait_exit(PROMPT_EXIT)
        took = time.monotonic() - signalled
        self.assertTrue(busy, "start-up had ended before the close was asked for; nothing was tested")
        if code is None:
            shown = bool(screen.visible_windows_of(run.pid))
            run.kill()
            self.fail(f"the program did not end within {PROMPT_EXIT} s of the close asked for during start-up"
                      + ("; its window opened afterwards and stayed" if shown else ""))
        print(f"  ended {took:.1f} s after the close, exit code {code}", flush=True)
        self.assertEqual(self.stored.files(), files, "the stored file list changed")
        self.assertEqual(self.stored.folders(), folders, "the stored folder list changed")

    def close_once_idle(self, files, folders):
        self.launch()
        folder_list = self.folder_list()
        self.wait_until(lambda: folder_list.count() == len(folders) and not BUSY.search(self.screen.status_text()),
                        60, f"the {len(folders)} folders to be listed and start-up to end")
        self.assertEqual(self.file_list().texts(), files, "the file list does not show the stored files")
        self.watch(1.0)
        self.program.terminate()
        code = self.program.wait_exit(10)
        self.assertIsNotNone(code, "the program did not end within 10 s of the close")
        self.assertEqual(self.stored.files(), files, "the stored file list changed")
        self.assertEqual(self.stored.folders(), folders, "the stored folder list changed")

    def startup_busy(self, run):
        """Whether start-up is still at work: the window is not up yet, or its status line
        tells of the work."""
        if not screen.visible_windows_of(run.pid):
            return True
        try:
            return bool(BUSY.search(self.screen.status_text()))
        except Exception:
            return True  # the window is there, its controls not yet


if __name__ == "__main__":
    usercase.main()
