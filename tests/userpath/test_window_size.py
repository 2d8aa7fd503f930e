#!/usr/bin/python3
"""The window fits the screen and grows: made larger (as a person drags its corner), the
lists show more rows than at the designed size; the file list shows the names of files deep in
folders (a long path is cut in the middle, and the column spans the list however wide it is);
and at 200 % scale on a 1280 x 1024 screen the window lies within the screen with the transport
buttons and the status line in view. A picture of the window at 200 % is kept (its path is
printed)."""

import shutil

import screen
import usercase

ENTRIES = 60
LARGER = (1240, 960)
# Two files whose paths differ only in their last words, deep in folders with long names.
DEEP = ("a folder with a rather long name for a collection/another folder inside it with a long name/"
        "and one more level of folders before the files")
TWINS = ("a rather long name of a piece, take one.mp3", "a rather long name of a piece, take two.mp3")
# What the user uses all the time, which must be in view without scrolling.
TRANSPORT = ("Start Playing (Ctrl+Shift+X)", "Delete Playing MP3 File To Recycling Bin")


def visible_rows(entry_list):
    """How many rows of `entry_list` lie within its area on the screen."""
    x, y, width, height = entry_list.extents()
    count = 0
    for row in entry_list.rows():
        row_x, row_y, row_width, row_height = row.extents()
        if row_height > 0 and y <= row_y + row_height // 2 < y + height:
            count += 1
    return count


def scaled(extents, factor=2):
    """Screen pixels of `extents` as Qt's accessibility reports them when it scales by `factor`
    (in its own, unscaled pixels)."""
    return tuple(value * factor for value in extents)


def shown_in(outer, inner):
    """Whether the rectangle `inner` (x, y, width, height) lies within `outer`."""
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return left <= x and top <= y and x + width <= left + outer_width and y + height <= top + outer_height


class WindowSize(usercase.UserPathCase):
    def check_twin_names(self, when):
        """Both deep files' rows span the list, and what they show differs (their own names are
        in view, not only the folders they share)."""
        file_list = self.file_list()
        list_x, list_y, list_width, list_height = file_list.extents()
        shown = []
        for name in TWINS:
            row = next(row for row in file_list.rows() if row.name.endswith(name))
            x, y, width, height = row.extents()
            # The column ends at the list's right edge, less its frame and scroll bar.
            self.assertLessEqual(abs((x + width) - (list_x + list_width)), 30,
                                 f"{when}: the file column ({x}+{width}) does not follow the list ({list_x}+{list_width})")
            visible_width = min(width, list_x + list_width - x)
            shown.append(screen.grey_pixels(x, y, visible_width, height))
        self.assertTrue(shown[0] != shown[1], f"{when}: the two files' rows look the same (the names are cut off)")

    def test_the_window_grows_and_fits_at_200_percent(self):
        music = self.work / "Music"
        (music / DEEP).mkdir(parents=True)
        twins = [music / DEEP / name for name in TWINS]
        files = [music / f"piece {n:02}.mp3" for n in range(ENTRIES)]
        for path in twins + files:
            path.touch()
        # The twins after the first entry, which the list marks as its current row.
        self.stored.write(files=files[:1] + twins + files[1:], folders=[f"{music}/"], play_in_order=True,
                          intro_seconds=2, volume=100)

        with self.subTest("a larger window shows more rows, and the names of deep files"):
            self.launch()
            file_list = self.file_list()
            self.wait_until(lambda: file_list.count() == len(twins + files), 15, "the stored files to be listed")
            self.watch(0.5)
            self.check_twin_names("at the designed size")
            designed = screen.window_geometry(self.window)
            rows_before = visible_rows(file_list)
            screen.resize_window(self.window, *LARGER)
            self.wait_until(lambda: screen.window_geometry(self.window)[2:] == LARGER, 10, "the window to take the size")
            self.watch(0.5)
            rows_after = visible_rows(self.file_list())
            print(f"  designed {designed[2]}x{designed[3]}: {rows_before} rows of the file list seen; "
                  f"{LARGER[0]}x{LARGER[1]}: {rows_after}", flush=True)
            self.assertGreater(rows_after, rows_before, "the larger window shows no more rows of the file list")
            self.check_twin_names("in a larger window")
        self.end_run()

        with self.subTest("at 200 % the window lies within the screen, the transport in view"):
            self.launch(environment={"QT_SCALE_FACTOR": "2"})
            self.watch(0.5)
            window = screen.window_geometry(self.window)
            x, y, width, height = window
            screen_width, screen_height = screen.screen_size()
            picture = self.logs / "window-at-200-percent.png"
            screen.screenshot(picture)
            kept = usercase.artefacts_folder() / picture.name
            shutil.copyfile(picture, kept)
            print(f"  at 200 %: the window is {width}x{height} at ({x}, {y}) on a {screen_width}x{screen_height} "
                  f"screen; picture: {kept}", flush=True)
            self.assertTrue(shown_in((0, 0, screen_width, screen_height), window),
                            f"the window ({width}x{height} at {x}, {y}) does not lie within the "
                            f"{screen_width}x{screen_height} screen; picture: {kept}")
            for name in TRANSPORT:
                self.assertTrue(shown_in(window, scaled(self.button(name).extents())),
                                f"{name!r} is not in view at 200 %; picture: {kept}")
            status = self.screen.find(usercase.pyatspi.ROLE_LABEL, "Status")
            self.assertTrue(status is not None and shown_in(window, scaled(status.extents())),
                            f"the status line is not in view at 200 %; picture: {kept}")


if __name__ == "__main__":
    usercase.main()
