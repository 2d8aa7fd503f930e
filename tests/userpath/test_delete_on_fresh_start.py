#!/usr/bin/python3
"""Delete on a fresh start trashes nothing: "Delete Playing MP3 File To Recycling Bin" acts
on the file being heard. Pressed before anything has played, it moves nothing to the trash:
not the first entry of the restored file list, and not a folder that a file-list entry
names, even when that entry was clicked.

A box the program shows for the Delete press (that nothing plays, or a question) is read
and answered as a careful person would: with No, Cancel or OK, never Yes."""

import screen
import tones
import usercase
from usercase import DELETE

CAREFUL_ANSWERS = ("No", "Cancel", "OK")


class DeleteOnFreshStart(usercase.UserPathCase):
    def press_delete_and_settle(self):
        with self.expecting_box(".", answer=CAREFUL_ANSWERS):
            self.click_button(DELETE)
            self.watch(2.5)

    def test_delete_before_anything_played_trashes_nothing(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third"], 4)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=2, volume=100)
        self.launch()
        before = self.file_list().texts()

        self.press_delete_and_settle()
        self.assertEqual(self.trash.names(), [], "Delete moved a file nobody had heard to the trash")
        for piece in pieces:
            self.assertTrue(piece.path.exists(), f"{piece.path.name} is no longer in its folder")
        self.assertEqual(self.file_list().texts(), before, "Delete changed the file list")

    def test_delete_after_clicking_a_folder_entry_trashes_nothing(self):
        album = self.work / "Album"
        inside = tones.make_tones(album, ["inside"], 4)[0]
        pieces = tones.make_tones(self.work, ["first", "second"], 4)
        self.stored.write(files=[album, *[p.path for p in pieces]], play_in_order=True, intro_seconds=2, volume=100)
        self.launch()
        row = self.file_list().row(str(album))

        # The folder is no file to play; the program may say so.
        with self.expecting_box("exist|folder|play", answer=("OK",)):
            screen.click(*row.centre())
            self.watch(2.0)
        self.press_delete_and_settle()
        self.assertEqual(self.trash.names(), [], "Delete moved something nobody had heard to the trash")
        self.assertTrue(album.is_dir(), "the folder the clicked entry names is gone")
        self.assertTrue(inside.path.exists(), "the file inside the folder is gone")
        for piece in pieces:
            self.assertTrue(piece.path.exists(), f"{piece.path.name} is no longer in its folder")


if __name__ == "__main__":
    usercase.main()
