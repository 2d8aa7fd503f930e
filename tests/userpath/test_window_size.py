#!/usr/bin/python3
"""The window fits the screen and grows: made larger (as a person drags its corner), the
lists show more rows than at the designed size; and at 200 % scale on a 1280 x 1024 screen
the window lies within the screen. A picture of the window at 200 % is kept (its path is
printed)."""

import shutil

import screen
import usercase

ENTRIES = 60
LARGER = (1240, 960)


def visible_rows(entry_list):
    """How many rows of `entry_list` lie within its area on the screen."""
    x, y, width, height = entry_list.extents()
    count = 0
    for row in entry_list.rows():
        row_x, row_y, row_width, row_height = row.extents()
        if row_height > 0 and y <= row_y + row_height // 2 < y + height:
            count += 1
    return count


class WindowSize(usercase.UserPathCase):
    def test_the_window_grows_and_fits_at_200_percent(self):
        music = self.work / "Music"
        music.mkdir()
        files = [music / f"piece {n:02}.mp3" for n in range(ENTRIES)]
        for path in files:
            path.touch()
        self.stored.write(files=files, folders=[f"{music}/"], play_in_order=True, intro_seconds=2, volume=100)

        with self.subTest("a larger window shows more rows"):
            self.launch()
            file_list = self.file_list()
            self.wait_until(lambda: file_list.count() == ENTRIES, 15, "the stored files to be listed")
            designed = screen.window_geometry(self.window)
            rows_before = visible_rows(file_list)
            screen.resize_window(self.window, *LARGER)
            self.wait_until(lambda: screen.window_geometry(self.window)[2:] == LARGER, 10, "the window to take the size")
            self.watch(0.5)
            rows_after = visible_rows(self.file_list())
            print(f"  designed {designed[2]}x{designed[3]}: {rows_before} rows of the file list seen; "
                  f"{LARGER[0]}x{LARGER[1]}: {rows_after}", flush=True)
            self.assertGreater(rows_after, rows_before, "the larger window shows no more rows of the file list")
            self.end_run()

        with self.subTest("at 200 % the window lies within the screen"):
            self.launch(environment={"QT_SCALE_FACTOR": "2"})
            self.watch(0.5)
            x, y, width, height = screen.window_geometry(self.window)
            screen_width, screen_height = screen.screen_size()
            picture = self.logs / "window-at-200-percent.png"
            screen.screenshot(picture)
            kept = usercase.artefacts_folder() / picture.name
            shutil.copyfile(picture, kept)
            print(f"  at 200 %: the window is {width}x{height} at ({x}, {y}) on a {screen_width}x{screen_height} "
                  f"screen; picture: {kept}", flush=True)
            self.assertTrue(0 <= x and 0 <= y and x + width <= screen_width and y + height <= screen_height,
                            f"the window ({width}x{height} at {x}, {y}) does not lie within the "
                            f"{screen_width}x{screen_height} screen; picture: {kept}")


if __name__ == "__main__":
    usercase.main()
