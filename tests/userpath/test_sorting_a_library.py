#!/usr/bin/python3
"""Sorting a library, and changing one's mind: the user auditions three pieces. The first is
good: "Keep" asks (this first time) for the folder where kept files go, the user types its
path, and the piece goes there while the next one plays. The second is bad: "Delete" puts it in
the trash. Each leaves the lists at once: the status line counts only what is left, and the
audition goes on with the third piece alone, never again the kept one from the keep folder nor
the trashed one. Then the user thinks better of both and presses "Undo" twice: the trashed
piece is back in its folder, then the kept one; the file list holds both at their places again,
the trash and the keep folder are empty, and every file is the one it was (nothing
overwritten)."""

import tones
import usercase
from usercase import DELETE

KEEP = "Keep"
UNDO = "Undo"
# Long enough that the first intro still sounds when the folder dialog has been worked.
INTRO = 8
PIECE = 10


class SortingALibrary(usercase.UserPathCase):
    def test_keep_delete_and_undo_both(self):
        pieces = tones.make_tones(self.work / "Music", ["first", "second", "third"], PIECE)
        first, second, third = pieces
        keep = self.work / "Kept"
        keep.mkdir()
        contents = {piece.path: piece.path.read_bytes() for piece in pieces}
        paths = [str(piece.path) for piece in pieces]
        self.stored.write(files=paths, play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        recorder = self.record(pieces)
        self.keep_status_history()
        kept = keep / first.path.name

        with self.subTest("Keep: the folder is asked for, the piece goes there, the next one plays"):
            self.click_to_play(first, at_least=1.0)
            pressed_at = recorder.now()
            self.choose_in_dialog(KEEP, "folder for the files you keep", keep)
            self.wait_until(lambda: kept.exists() and not first.path.exists(), 10,
                            f"{first.path.name} to move into {keep}")
            self.wait_for_sounding(second, 10, after=pressed_at, at_least=1.0)
            self.wait_until(lambda: self.file_list().texts() == paths[1:], 10,
                            "the kept file to leave the file list")
            self.wait_until(lambda: self.status_said(r"second\.mp3 — 1 of 2"), 10,
                            "the status line to count the two pieces left")

        with self.subTest("Delete: the next piece goes to the trash"):
            pressed_at = recorder.now()
            self.click_button(DELETE)
            self.wait_until(lambda: self.trash.names() == [second.path.name], 10,
                            f"{second.path.name} to reach the trash")
            self.assertEqual(self.trash.original_paths(), [paths[1]])
            third_heard = self.wait_for_sounding(third, 10, after=pressed_at, at_least=1.0)
            self.wait_until(lambda: self.file_list().texts() == paths[2:], 10, "the trashed file to leave the file list")
            self.wait_until(lambda: self.status_said(r"third\.mp3 — 1 of 1"), 10,
                            "the status line to count the one piece left")

        with self.subTest("Neither the kept nor the trashed piece comes round again"):
            self.wait_until(lambda: recorder.now() > third_heard.start + INTRO + 3, INTRO + 10,
                            "the third piece's intro to end and the next to begin")
            heard_since = [s.tone.name for s in recorder.audition().joined().soundings
                           if s.start >= third_heard.start - 0.2 and s.length >= 0.3]
            self.assertEqual(set(heard_since), {third.name}, f"heard: {recorder.audition()}")

        with self.subTest("Undo: the trashed piece is back in its folder and its place"):
            self.click_button(UNDO)
            self.wait_until(lambda: self.file_list().texts() == paths[1:], 10,
                            "the trashed file's entry back at its place")
            self.assertTrue(second.path.exists(), f"{second.path} is not back in its folder")
            self.assertEqual(self.trash.names(), [], "the trash still holds something")
            self.assertEqual(self.trash.original_paths(), [], "a trash record was left behind")

        with self.subTest("Undo again: the kept piece is back in its folder and its place"):
            self.click_button(UNDO)
            self.wait_until(lambda: self.file_list().texts() == paths, 10,
                            "the kept file's entry back at its place")
            self.assertTrue(first.path.exists(), f"{first.path} is not back in its folder")
            self.assertEqual(sorted(p.name for p in keep.iterdir()), [], "the keep folder still holds something")

        for piece in pieces:
            self.assertEqual(piece.path.read_bytes(), contents[piece.path], f"{piece.path.name} is not the file it was")
        self.wait_until(lambda: self.stored.files() == paths, 10, "the stored file list to hold the three files")
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
