#!/usr/bin/python3
"""Delete pressed just after a new intro became audible does nothing to it, and says so every
time: the file stays where it is, and the status line tells why. (A press that a busy machine
delayed past the guard moves the file; that press is not counted.)"""

import tones
import usercase
from usercase import DELETE, START

INTRO = 2
TOO_SOON = "The intro had only just begun: nothing was moved to the trash."


class DeleteInsideTheGuard(usercase.UserPathCase):
    def test_every_press_inside_the_guard_is_told(self):
        pieces = tones.make_tones(self.work, ["a", "b", "c", "d", "e"], 8)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch()
        self.keep_status_history()
        recorder = self.record(pieces)
        self.click_button(START)
        delete = self.button(DELETE)
        told = 0
        for piece in pieces[1:]:
            # As soon as the next piece is heard (the recording is read every 0.1 s), Delete.
            sounding = self.wait_for_sounding(piece, INTRO + 5, at_least=0.02)
            self.status_history = []
            usercase.screen.click(*delete.centre())
            late = recorder.now() - sounding.start
            outcome = self.wait_until(lambda: ("told" if self.status_said(TOO_SOON) else None)
                                      or ("moved" if piece.path.name in self.trash.names() else None), 3,
                                      f"Delete to say why it did nothing ({late:.2f} s into {piece.name})")
            if outcome == "moved":
                # Only a press that came after the guard may move the file.
                self.assertGreater(late, 0.3, f"{piece.name} moved by a press {late:.2f} s into it")
                continue
            told += 1
            self.assertTrue(piece.path.exists(), piece.path)
        self.assertGreater(told, 0, "no press came inside the guard")


if __name__ == "__main__":
    usercase.main()
