#!/usr/bin/python3
"""Brindlecue on a Wayland desktop (sway), natively, with no X server anywhere: started with
--start it shows its window, which the compositor manages, and plays the stored list; the
status line says once that this desktop offers no global hot keys and names the media keys
as the way to steer it; Delete puts the piece heard in the trash and the next one plays.
Pictures of the screen are taken through the compositor and kept."""

import re

import compositor
import tones
import usercase
from usercase import DELETE, START, STOP

INTRO = 8
NO_HOT_KEYS = re.compile(r"hot keys are not available on this desktop.*media keys", re.I)


class Wayland(usercase.UserPathCase):
    def test_shows_plays_and_deletes_on_wayland(self):
        pieces = tones.make_tones(self.work, ["first", "second", "third"], 12)
        first = pieces[0]
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=INTRO, volume=100)
        recorder = self.record(pieces)
        self.keep_status_history()
        self.start_program(["--start"])

        with self.subTest("the window is shown, by the compositor"):
            self.wait_until(lambda: self.screen.button(STOP) or self.screen.button(START), usercase.LAUNCH_TIMEOUT,
                            "the window with its Start Playing button")
            window = self.wait_until(lambda: compositor.window_of(self.program.pid), 10,
                                     "the compositor to show the program's window")
            self.assertEqual(window.get("app_id"), "brindlecue", "the window does not say which program it is")
            self.assertIsNone(window.get("window_properties"), "the window is an X window, not a Wayland one")

        with self.subTest("it plays"):
            self.wait_for_sounding(first, 15, at_least=1.0)
            picture = usercase.artefacts_folder() / "wayland-playing.png"
            compositor.screenshot(picture)
            print(f"  picture: {picture}", flush=True)

        with self.subTest("the status line says once that there are no global hot keys, and names the media keys"):
            self.wait_until(lambda: self.status_said(NO_HOT_KEYS), 10, "the status line to name the media keys")
            self.assertEqual(len([t for t in self.status_history if NO_HOT_KEYS.search(t)]), 1,
                             f"said more than once: {self.status_history}")

        with self.subTest("Delete puts the piece heard in the trash, and the next one plays"):
            pressed_at = recorder.now()
            compositor.press(self.button(DELETE))
            # The piece heard when the button was pressed (the first, unless the machine was slow).
            heard = self.wait_until(lambda: recorder.audition().at(pressed_at - 0.2), 5, "the recording to reach the press")
            following = pieces[pieces.index(heard) + 1]
            self.wait_until(lambda: self.trash.names() == [heard.path.name], 10, f"{heard.path.name} to reach the trash")
            self.assertEqual(self.trash.original_paths(), [str(heard.path)])
            self.wait_for_sounding(following, 10, after=pressed_at, at_least=1.0)
            picture = usercase.artefacts_folder() / "wayland-after-delete.png"
            compositor.screenshot(picture)
            print(f"  picture: {picture}", flush=True)
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
