#!/usr/bin/python3
"""A file whose name is not UTF-8 ("latin\\xE9\\xFF.mp3", as an old Latin-1 disk has it),
given on the command line with a file whose name is: the good one is listed and plays, the
other is not listed under a name that is not its own; the status line names it as it is on
the disk. Ended and started again, the program has only the good file, and no stored entry
holds a name that is not a file's."""

import os

import tones
import usercase

INTRO = 2
ODD_NAME = b"latin\xe9\xff.mp3"


class NamesNotUtf8(usercase.UserPathCase):
    def test_a_name_that_is_not_utf8_is_refused_and_named(self):
        folder = self.work / "Music"
        good = tones.make_tones(folder, ["good"], 4)[0]
        odd = folder / os.fsdecode(ODD_NAME)
        tones.make_tone(odd, 4, tones.FREQUENCIES[1])
        self.assertTrue(os.path.exists(os.fsencode(odd)), "the odd file was not made under its own name")
        self.stored.write(play_in_order=True, intro_seconds=INTRO)
        recorder = self.record([good])

        self.keep_status_history()
        self.launch(arguments=["--start", good.path, odd])
        self.wait_for_sounding(good, 15)
        named = self.wait_until(lambda: self.status_said(r"latin\\xE9\\xFF\.mp3.*not added.*not UTF-8"), 10,
                                "the status line to name the file that was not added")
        print(f"  status line: {named!r}", flush=True)
        self.assertEqual(self.file_list().texts(), [str(good.path)])
        print(f"  heard: {recorder.audition()}", flush=True)

        self.program.terminate()
        self.assertIsNotNone(self.program.wait_exit(10), "the program did not end on SIGTERM")
        self.assertEqual(self.stored.files(), [str(good.path)])
        self.assertNotIn("\ufffd", self.stored.files_text() or "")
        self.end_run()
        self.launch()
        self.assertEqual(self.file_list().texts(), [str(good.path)])


if __name__ == "__main__":
    usercase.main()
