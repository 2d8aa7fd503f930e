#!/usr/bin/python3
"""A machine with no locale set (LANG unset, as on a fresh server or in a container): the
user starts Brindlecue with a folder whose name and whose piece's name are not plain ASCII,
and whose piece carries an artist and a title with accented letters and a symbol. The piece
plays, the status line shows its artist and title whole, the desktop's media controls get
them whole with the piece's address, and Delete puts that very file in the trash under its
own name."""

import pathlib
import urllib.parse

import mpris
import tones
import usercase
from usercase import DELETE

ARTIST = "The Ärtists"
TITLE = "Tïtle Çafé ♪ 東京"
INTRO = 8
# Every variable that sets a locale, taken away: what the program gets on such a machine.
NO_LOCALE = {name: None for name in ("LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE")}


class NoLocale(usercase.UserPathCase):
    def test_names_and_tags_beyond_ascii_without_a_locale(self):
        folder = self.work / "Chansons d'été ♫"
        folder.mkdir()
        piece = tones.Tone("piece", folder / "Ünïcödé — Café ♪.mp3", tones.FREQUENCIES[0], 12)
        tones.make_tone(piece.path, piece.seconds, piece.frequency, tags=("--ta", ARTIST, "--tt", TITLE))
        self.stored.write(play_in_order=True, intro_seconds=INTRO, volume=100)
        self.launch(arguments=["--start", str(folder)], environment=NO_LOCALE)
        environment = pathlib.Path(f"/proc/{self.program.pid}/environ").read_bytes().split(b"\0")
        self.assertFalse([v for v in environment if v.startswith((b"LANG", b"LC_"))], "the program was given a locale")
        recorder = self.record([piece])

        with self.subTest("plays the piece whose name is not ASCII"):
            self.wait_for_sounding(piece, 15, at_least=1.0)

        with self.subTest("the status line shows the tags whole"):
            self.wait_until(lambda: ARTIST in self.screen.status_text() and TITLE in self.screen.status_text(), 10,
                            f"the status line to show {ARTIST!r} and {TITLE!r}")

        with self.subTest("the media controls get the tags and the address whole"):
            self.wait_until(lambda: mpris.playerctl("metadata", "xesam:artist") == ARTIST, 10,
                            f"the media controls to give the artist {ARTIST!r}")
            self.assertEqual(mpris.playerctl("metadata", "xesam:title"), TITLE)
            address = mpris.url() or ""
            self.assertEqual(urllib.parse.unquote(address), f"file://{piece.path}",
                             f"the media controls name another file: {address!r}")

        with self.subTest("Delete puts that file in the trash under its own name"):
            self.click_button(DELETE)
            self.wait_until(lambda: self.trash.names() == [piece.path.name], 10,
                            f"{piece.path.name!r} to reach the trash")
            self.assertEqual(self.trash.original_paths(), [str(piece.path)])
        print(f"  heard: {recorder.audition()}", flush=True)


if __name__ == "__main__":
    usercase.main()
