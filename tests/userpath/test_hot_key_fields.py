#!/usr/bin/python3
"""Hot keys that would take a key from every program. A settings file edited by hand holds
"Keep hot key=E": the program does not grab it, and says so once on the status line; the user
types "see here" in a terminal while an intro plays, and the terminal gets every letter and no
file moves. In "Options…", the Keep field takes only a combination with Ctrl, Alt or Super:
Escape leaves it as it was and closes the dialog; "e" and Shift+E are refused with a word why;
Backspace empties it; Ctrl+Alt+K is taken and stored."""

import re

import screen
import tones
import usercase

NOT_TAKEN = r"Not taken: the Keep hot key .E. in the settings has no Ctrl, Alt or Super"
OPTIONS = "Options\u2026"
OPTIONS_TITLE = "Intro options"


class HotKeyFields(usercase.UserPathCase):
    def stored_keep_key(self):
        for line in self.stored.settings_path.read_text(encoding="utf-8").splitlines():
            if line.startswith("Keep%20hot%20key="):
                return line.split("=", 1)[1]
        return None

    def keep_field(self, dialog):
        for item in screen.walk(dialog.accessible):
            if item.name == "Keep hot key":
                return screen.Control(item)
        raise AssertionError(f"no Keep hot key field in {dialog}")

    def dialog_open(self):
        return any(b.title == OPTIONS_TITLE for b in self.screen.boxes())

    def test_no_key_is_taken_from_every_program(self):
        kept = self.work / "Kept"
        kept.mkdir()
        pieces = tones.make_tones(self.work / "Music", ["first", "second"], 8)
        self.stored.write(files=[p.path for p in pieces], play_in_order=True, intro_seconds=6)
        with open(self.stored.settings_path, "a", encoding="utf-8") as settings:
            settings.write(f"Keep%20folder={kept}\nKeep%20hot%20key=E\n")

        self.keep_status_history()
        self.launch()
        self.click_button(usercase.START)
        self.wait_until(lambda: self.caption_is(usercase.STOP), 10, "the audition to start")

        with self.subTest("a key without Ctrl, Alt or Super is not grabbed"):
            typed = self.work / "typed.txt"
            self.start_terminal("sh", "-c", f"stty -echo; cat > '{typed}'")
            screen.type_text("see here\n")
            self.wait_until(lambda: typed.exists() and typed.read_text() == "see here\n", 10,
                            f"the terminal to get every letter (it got {typed.read_text() if typed.exists() else ''!r})")
            self.watch(1.0)
            self.assertEqual(sorted(kept.iterdir()), [], "a file was moved to the keep folder")
            self.assertTrue(all(p.path.exists() for p in pieces))
            self.assertTrue(self.status_said(NOT_TAKEN), f"the status line never named the key: {self.status_history}")
            self.assertEqual(len([t for t in self.status_history if re.search(NOT_TAKEN, t)]), 1,
                             "the key was named more than once")

        with self.subTest("the Keep field takes only a combination with Ctrl, Alt or Super"):
            screen.xdotool("windowfocus", "--sync", self.window)
            with self.expecting_dialog(OPTIONS_TITLE):
                self.click_button(OPTIONS)
                dialog = self.dialog(OPTIONS_TITLE)
                screen.click(*self.keep_field(dialog).centre())
                screen.press_keys("Escape")
                self.wait_until(lambda: not self.dialog_open(), 10, "Escape to close the dialog")
                self.assertEqual(self.stored_keep_key(), "E", "Escape changed the stored key")

                self.click_button(OPTIONS)
                dialog = self.dialog(OPTIONS_TITLE)
                field = self.keep_field(dialog)
                screen.click(*field.centre())
                for keys in ["e", "shift+e"]:
                    screen.press_keys(keys)
                    self.wait_until(lambda: "needs Ctrl, Alt or Super" in self.dialog(OPTIONS_TITLE).text, 5,
                                    f"the dialog to say why {keys} is refused")
                    self.assertEqual(self.stored_keep_key(), "E", f"{keys} was stored")
                screen.press_keys("BackSpace")
                self.wait_until(lambda: self.stored_keep_key() == "", 5, "Backspace to empty the Keep hot key")
                screen.press_keys("ctrl+alt+k")
                self.wait_until(lambda: self.stored_keep_key() == "Ctrl+Alt+K", 5, "Ctrl+Alt+K to be stored")
                self.assertEqual(self.keep_field(self.dialog(OPTIONS_TITLE)).text(), "Ctrl+Alt+K")
                screen.press_keys("Escape")
                self.wait_until(lambda: not self.dialog_open(), 10, "Escape to close the dialog")
            self.assertEqual(self.stored_keep_key(), "Ctrl+Alt+K")


if __name__ == "__main__":
    usercase.main()
