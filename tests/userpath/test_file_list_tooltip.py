#!/usr/bin/python3
"""The file list's tooltip tells the truth: resting the pointer on the file list shows a
tooltip that says a click on an entry plays it and a double-click takes it off the list,
never that a double-click plays it. Then the user does what it says: a click on an entry
plays that file, a double-click on another takes that entry off the list."""

import re

import screen
import tones
import usercase

INTRO = 3


class FileListTooltip(usercase.UserPathCase):
    def test_the_tooltip_says_what_a_click_and_a_double_click_do(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third"], 6)
        first, second, third = pieces
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        file_list = self.file_list()

        x, y, width, height = file_list.extents()
        screen.move_pointer(x + width // 2, y + height - 8)  # below the rows, on the list itself
        tip = self.wait_until(self.screen.tooltip, 10, "the file list's tooltip")
        print(f"  tooltip: {tip!r}", flush=True)
        self.assertNotRegex(tip, re.compile(r"double-click[^.;]*\bplay", re.I),
                            "the tooltip says a double-click plays an entry")
        self.assertRegex(tip, re.compile(r"(?<!double-)\bclick[^.;]*\bplay", re.I),
                         "the tooltip does not say that a click plays an entry")
        self.assertRegex(tip, re.compile(r"double-click[^.;]*\b(off|remove|delete)", re.I),
                         "the tooltip does not say that a double-click takes an entry off the list")

        # What it says is what happens.
        recorder = self.record(pieces)
        screen.click(*file_list.row(second.path.name).centre())
        self.wait_for_sounding(second, 10, at_least=0.5)
        screen.double_click(*file_list.row(third.path.name).centre())
        self.wait_until(lambda: str(third.path) not in file_list.texts(), 5, "third to leave the file list")
        self.assertEqual(file_list.texts(), [str(first.path), str(second.path)])
        self.assertTrue(third.path.exists(), "a double-click took the file from its folder, not just off the list")
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
