#!/usr/bin/python3
"""Names the stored lists cannot keep: the file list is stored with "||MySeparator12||"
between its entries and the folder list with ";", so a file whose name holds the first, or
a folder whose path holds the second, would come back cut in pieces at the next start. Such
a file or folder is not added, whether chosen in a dialog or given on the command line, and
the status line says why. And a piece of a stored folder list that is not an absolute path
(what is left of such a cut) is never scanned: a folder of that name in the folder the
program was started from never plays."""

import re

import stored
import tones
import usercase

INTRO = 1


class NamesListsCannotKeep(usercase.UserPathCase):
    def assert_refused(self, path, entries, since):
        """`path` is not among `entries` (a list's texts), and the status line named it after
        the moment `since` (an index into the status line's history)."""
        self.assertNotIn(str(path).rstrip("/"), [e.rstrip("/") for e in entries()], "it was added")
        said = self.wait_until(lambda: next((t for t in self.status_history[since:]
                                             if re.search(re.escape(path.name), t) and re.search("not", t)), None),
                               5, f"the status line to say why {path.name!r} was not added")
        print(f"  status line: {said!r}", flush=True)

    def test_names_that_cannot_be_kept_are_not_added(self):
        odd_file = self.work / "Odd" / f"one{stored.FILE_SEPARATOR}two.mp3"
        odd_file.parent.mkdir(parents=True)
        tones.make_tone(odd_file, 2, tones.FREQUENCIES[0])
        odd_folder = self.work / "Rock;Pop"
        tones.make_tones(odd_folder, ["rock"], 2, first=1)
        self.launch()
        self.keep_status_history()

        with self.subTest("chosen in the dialogs"):
            since = len(self.status_history)
            self.choose_in_dialog("Add MP3 File(s)", "Add File", odd_file)
            self.watch(1.0)
            self.assert_refused(odd_file, self.file_list().texts, since)
            since = len(self.status_history)
            self.choose_in_dialog("Add Folder(s)", "select folder", odd_folder)
            self.watch(1.0)
            self.assert_refused(odd_folder, self.folder_list().texts, since)

        with self.subTest("given on the command line"):
            for path, entries in ((odd_file, self.file_list().texts), (odd_folder, self.folder_list().texts)):
                since = len(self.status_history)
                code, output = self.start_to_end([path], timeout=20)
                self.assertEqual(code, 0, f"the second start did not hand over (exit code {code}): {output}")
                self.watch(1.5)
                self.assert_refused(path, entries, since)

        with self.subTest("a stored folder piece that is not an absolute path"):
            self.end_run()
            listed = tones.make_tones(self.work / "Listed", ["listed"], 3, first=2)[0]
            started_in = self.work / "Started in"
            relative = tones.make_tones(started_in / "b", ["relative"], 3, first=3)[0]
            # What is left of "…/Gone/a;b/" cut at its ";": "…/Gone/a" (not there) and "b/".
            self.stored.write(files=[listed.path], folders=[f"{self.work}/Gone/a;b/"], play_in_order=True,
                              intro_seconds=INTRO, volume=100)
            self.assertIn("b/", self.stored.folders())
            self.launch(folder=started_in)
            recorder = self.record([listed, relative])
            self.click_to_play(listed)
            self.watch(3 * INTRO + 0.5)  # the play list comes round three times
            heard = recorder.audition()
            print(f"  heard: {heard}", flush=True)
            self.assertNotIn(relative.name, heard.names(),
                             "the MP3 in the folder \"b\" of the folder the program was started from played")
            self.assertTrue(relative.path.exists())


if __name__ == "__main__":
    usercase.main()
