#!/usr/bin/python3
"""A second start hands over to the first: Brindlecue runs with empty lists, and the user
starts it again as `brindlecue --start FILE FOLDER` (from a terminal, or a file manager
does). That second start ends at once with exit code 0; the running window lists the file
in its file list and the folder in its folder list and plays; only one Brindlecue is on the
desktop's media controls; and closing it keeps the file and the folder for next time."""

import mpris
import screen
import tones
import usercase

INTRO = 2


class SecondStart(usercase.UserPathCase):
    def test_the_second_start_hands_over_and_ends(self):
        chosen = tones.make_tones(self.work, ["chosen"], 5)[0]
        folder = self.work / "Album"
        in_folder = tones.make_tones(folder, ["track one", "track two"], 5, first=1)
        self.stored.write(play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record([chosen, *in_folder])

        code, output = self.start_to_end(["--start", chosen.path, folder], timeout=20)
        print(f"  the second start ended with {code}: {output.strip()[:300]!r}", flush=True)
        self.assertEqual(code, 0, "the second start did not hand over and end with exit code 0: two Brindlecues run"
                         if code is None else f"the second start ended with exit code {code}: {output}")

        self.wait_until(lambda: self.file_list().texts() == [str(chosen.path)], 15,
                        "the file to be in the file list of the running window")
        self.wait_until(lambda: [f.rstrip("/") for f in self.folder_list().texts()] == [str(folder)], 15,
                        "the folder to be in the folder list of the running window")
        self.wait_for_sounding(chosen, 15, at_least=0.5)
        self.wait_until(lambda: mpris.status() == "Playing", 10, "the media controls to show Playing")
        self.assertEqual(mpris.players(), [mpris.BUS_NAME], "not exactly one Brindlecue on the media controls")
        self.wait_until(lambda: [s for s in recorder.audition().joined().soundings if s.tone is not chosen],
                        INTRO + 15, "a file of the folder to play after the file")
        print(f"  heard: {recorder.audition()}", flush=True)

        screen.press_close_button(self.window)
        self.assertIsNotNone(self.program.wait_exit(10), "the window's close button did not close the program")
        self.assertEqual(self.stored.files(), [str(chosen.path)], "the stored file list does not keep the file")
        self.assertEqual([f.rstrip("/") for f in self.stored.folders()], [str(folder)],
                         "the stored folder list does not keep the folder")


if __name__ == "__main__":
    usercase.main()
