#!/usr/bin/python3
"""The lists survive a kill: the user adds a file through "Add MP3 File(s)" and a folder
through "Add Folder(s)", and later hands a file and a folder to the running program from
the command line. A couple of seconds after each change the program is killed outright
(kill -9, as a crash or a power cut ends it, with no chance to save at the close). Started
again, it has every entry it had."""

import signal

import tones
import usercase

SETTLE = 2.0  # seconds after a change before the kill


class KillKeepsLists(usercase.UserPathCase):
    def kill_and_start_again(self):
        self.watch(SETTLE)
        self.program.send(signal.SIGKILL)
        self.program.wait_exit(10)
        self.end_run()
        self.launch()

    def assert_lists(self, files, folders, when):
        self.wait_until(lambda: self.file_list().texts() == [str(f) for f in files]
                        and [f.rstrip("/") for f in self.folder_list().texts()] == [str(f) for f in folders],
                        15, f"the file list {[str(f) for f in files]} and the folder list {[str(f) for f in folders]} "
                        f"{when}")

    def test_entries_are_there_after_kill_9(self):
        dialog_file = tones.make_tones(self.work / "Chosen", ["chosen"], 3)[0].path
        dialog_folder = self.work / "Album"
        tones.make_tones(dialog_folder, ["album track"], 3, first=1)
        given_file = tones.make_tones(self.work / "Given", ["given"], 3, first=2)[0].path
        given_folder = self.work / "Another album"
        tones.make_tones(given_folder, ["another track"], 3, first=3)
        self.launch()

        with self.subTest("added through the dialogs"):
            self.choose_in_dialog("Add MP3 File(s)", "Add File", dialog_file)
            self.choose_in_dialog("Add Folder(s)", "select folder", dialog_folder)
            self.assert_lists([dialog_file], [dialog_folder], "once added")
            self.kill_and_start_again()
            self.assert_lists([dialog_file], [dialog_folder], "after kill -9 and a new start")

        with self.subTest("handed over on the command line"):
            before_files = [f for f in self.file_list().texts()]
            before_folders = [f.rstrip("/") for f in self.folder_list().texts()]
            code, output = self.start_to_end([given_file, given_folder], timeout=20)
            self.assertEqual(code, 0, f"the second start did not hand over (exit code {code}): {output}")
            self.assert_lists(before_files + [given_file], before_folders + [given_folder], "once handed over")
            self.kill_and_start_again()
            self.assert_lists(before_files + [given_file], before_folders + [given_folder],
                              "after kill -9 and a new start")


if __name__ == "__main__":
    usercase.main()
