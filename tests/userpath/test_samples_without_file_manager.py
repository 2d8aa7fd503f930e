#!/usr/bin/python3
"""Load Sample/Example Files on a desktop without a file manager: the user clicks it, the
program adds its sample pieces to the file list and asks whether to open the folder they
are in; the user answers Yes. No program on this desktop shows folders, so a box says that
the folder could not be opened (instead of nothing happening at all)."""

import pathlib
import re
import subprocess

import program
import usercase

LOAD_SAMPLES = "Load Sample/Example Files"


def samples_of(executable):
    """The sample pieces beside the program: next to a built one, in share/ for an installed one."""
    here = pathlib.Path(executable).resolve().parent
    for folder in (here / "Samples", here.parent / "share" / "brindlecue" / "Samples"):
        if folder.is_dir():
            return folder, sorted(p for p in folder.iterdir() if p.is_file())
    return None, []


class SamplesWithoutFileManager(usercase.UserPathCase):
    def desktop_without_file_manager(self):
        """The environment of a desktop on which no program is set up to show folders: the
        system's application lists and association files are left out (the MIME database
        stays, so folders are still known as folders)."""
        data, config = self.work / "system-data", self.work / "system-config"
        data.mkdir(exist_ok=True)
        config.mkdir(exist_ok=True)
        for shared in ("mime", "glib-2.0"):
            if not (data / shared).exists() and pathlib.Path("/usr/share", shared).exists():
                (data / shared).symlink_to(pathlib.Path("/usr/share", shared))
        environment = {"XDG_DATA_DIRS": data, "XDG_CONFIG_DIRS": config}
        answer = subprocess.run(["gio", "mime", "inode/directory"], capture_output=True, text=True,
                                env=program.program_environment(environment))
        self.assertNotIn("Default application", answer.stdout,
                         f"the test's desktop still has a program for folders: {answer.stdout}")
        return environment

    def test_yes_says_the_folder_could_not_be_opened(self):
        folder, samples = samples_of(self.executable)
        if folder is None:
            self.skipTest(f"no Samples folder beside {self.executable}")
        self.launch(environment=self.desktop_without_file_manager())

        with self.expecting_box(re.escape("could not be opened"), answer=("OK",)) as told:
            with self.expecting_box(r"Would you like .*open the folder", answer=("Yes",)) as asked:
                self.click_button(LOAD_SAMPLES)
                self.wait_until(lambda: asked, 10, "the question whether to open the samples folder")
            self.wait_until(lambda: told, 10, "a box saying the samples folder could not be opened")
        print(f"  told: {told[0]!r}", flush=True)
        self.assertIn(str(folder), told[0].replace("//", "/"), "the box does not name the folder")
        self.assertEqual(sorted(self.file_list().texts()), [str(p) for p in samples],
                         "the sample pieces are not in the file list")


if __name__ == "__main__":
    usercase.main()
