#!/usr/bin/python3
"""Delete on a fresh start trashes nothing: "Delete Playing MP3 File To Recycling Bin" acts
on the file being heard. Pressed before anything has played, it moves nothing to the trash:
not the entry of the restored file list that the window selects when it opens, and not a
folder that a file-list entry names, even when that entry was clicked.

A box the program shows for the Delete press (that nothing plays, or a question) is read
and answered as a careful person would: with No, Cancel or OK, never Yes."""

import screen
import tones
import usercase
from usercase import DELETE

CAREFUL_ANSWERS = ("No", "Cancel", "OK")


class DeleteOnFreshStart(usercase.UserPathCase):
    def press_delete(self, pieces):
        """Presses Delete and lets the program finish; returns the name of the file that was
        sounding at the press, if any (only that one may go to the trash)."""
        recorder = self.recorder
        pressed_at = recorder.now()
        with self.expecting_box(".", answer=CAREFUL_ANSWERS):
            self.click_button(DELETE)
            self.watch(2.5)
        sounding = recorder.audition().joined().at(pressed_at)
        print(f"  heard: {recorder.audition()}", flush=True)
        return [sounding.path.name] if sounding else []

    def test_delete_before_anything_played_trashes_nothing(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third"], 4)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=2, volume=100)
        self.launch()
        self.record(pieces)
        before = self.file_list().texts()

        self.assertEqual(self.press_delete(pieces), [], "something sounded before anything was played")
        self.assertEqual(self.trash.names(), [], "Delete moved a file nobody had heard to the trash")
        for piece in pieces:
            self.assertTrue(piece.path.exists(), f"{piece.path.name} is no longer in its folder")
        self.assertEqual(self.file_list().texts(), before, "Delete changed the file list")

    def test_delete_after_clicking_a_folder_entry_trashes_nothing(self):
        album = self.work / "Album"
        inside = tones.make_tones(album, ["inside"], 4)[0]
        pieces = tones.make_tones(self.work, ["first", "second"], 4, first=1)
        self.stored.write(files=[album, *[p.path for p in pieces]], play_in_order=True, intro_seconds=2, volume=100)
        self.launch()
        self.record([inside, *pieces])
        row = self.file_list().row(str(album))

        # The folder is no file to play; the program may say so.
        with self.expecting_box("exist|folder|play", answer=("OK",)):
            screen.click(*row.centre())
            self.watch(2.0)
        heard = self.press_delete(pieces)
        self.assertTrue(album.is_dir(), "the folder the clicked entry names is gone")
        self.assertTrue(inside.path.exists(), "the file inside the folder is gone")
        self.assertEqual(self.trash.names(), heard,
                         "Delete moved something else than the file sounding at the press to the trash")


if __name__ == "__main__":
    usercase.main()
