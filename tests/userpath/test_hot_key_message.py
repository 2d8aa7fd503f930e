#!/usr/bin/python3
"""A hot key's message does not take the keyboard: the user works in a terminal and presses
Ctrl+Shift+C (pause) while nothing plays. No message box opens and the terminal keeps the
keyboard focus; the message "Please start playing first." comes as a desktop notification.
The window's own Pause button, pressed while nothing plays, still says it in a box."""

import notifications
import screen
import usercase
from usercase import PAUSE

MESSAGE = "Please start playing first."


class HotKeyMessage(usercase.UserPathCase):
    def test_the_terminal_keeps_the_focus_and_a_notification_says_it(self):
        service = notifications.Notifications(self.logs / "notifications.jsonl").start()
        self.addCleanup(service.stop)
        self.launch()
        self.wait_for_hot_keys()
        terminal = self.start_terminal()
        self.assertEqual(screen.focused_window(), terminal, "the terminal did not take the keyboard focus")

        screen.press_keys("ctrl+shift+c")
        said = self.wait_until(lambda: [n for n in service.received() if MESSAGE in n["body"]], 10,
                               f"a notification saying {MESSAGE!r}")
        print(f"  notification: {said[0]}", flush=True)
        self.watch(1.5)  # a box would have opened by now
        self.assertEqual(screen.focused_window(), terminal,
                         "the keyboard focus left the terminal after the hot key")

        with self.expecting_box(MESSAGE) as seen:
            self.click_button(PAUSE)
            self.wait_until(lambda: seen, 10, f"the window's Pause button to say {MESSAGE!r} in a box")


if __name__ == "__main__":
    usercase.main()
