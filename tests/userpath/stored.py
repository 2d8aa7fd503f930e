"""What a user's earlier session leaves on disk for the program to find at its next start:
the stored file list and folder list and the small settings, all under XDG_CONFIG_HOME;
and the trash under XDG_DATA_HOME, where the Delete button puts files."""

import os
import pathlib
import shutil
from urllib.parse import unquote

FILE_SEPARATOR = "||MySeparator12||"
FOLDER_SEPARATOR = ";"


def config_home():
    return pathlib.Path(os.environ["XDG_CONFIG_HOME"])


def data_home():
    return pathlib.Path(os.environ["XDG_DATA_HOME"])


class StoredLists:
    """The file list ("Files") and the folder list ("ListView3") as the program keeps them
    between sessions, and its settings file with the section [Brindlecue]."""

    def __init__(self):
        self.folder = config_home() / "Tarnwick" / "Brindlecue"
        self.files_path = self.folder / "Files"
        self.folders_path = self.folder / "ListView3"
        self.settings_path = config_home() / "Tarnwick.ini"

    def clear(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        self.settings_path.unlink(missing_ok=True)

    def write(self, files=(), folders=(), play_in_order=False, intro_seconds=None, volume=None):
        """Leaves the lists and settings as a session that ended with them would have left them."""
        self.folder.mkdir(parents=True, exist_ok=True)
        if files:
            self.files_path.write_text("".join(f"{p}{FILE_SEPARATOR}" for p in files), encoding="utf-8")
        if folders:
            self.folders_path.write_text("".join(f"{p}{FOLDER_SEPARATOR}" for p in folders), encoding="utf-8")
        lines = ["[Brindlecue]",
                 f"Option1={0 if play_in_order else 1}",
                 f"Option2={1 if play_in_order else 0}"]
        if intro_seconds is not None:
            lines.append(f"Text1={intro_seconds}")
        if volume is not None:
            lines.append(f"Volume%20Level={volume}")
        self.settings_path.write_text("\n".join(lines) + "\n", encoding="utf-8")

    def files_text(self):
        return self.files_path.read_text(encoding="utf-8") if self.files_path.exists() else None

    def folders_text(self):
        return self.folders_path.read_text(encoding="utf-8") if self.folders_path.exists() else None

    def files(self):
        text = self.files_text() or ""
        return [p for p in text.split(FILE_SEPARATOR) if p]

    def folders(self):
        text = self.folders_text() or ""
        return [p for p in text.split(FOLDER_SEPARATOR) if p]


class Trash:
    """The user's trash as the desktop keeps it: the moved files and their .trashinfo records."""

    def __init__(self):
        self.root = data_home() / "Trash"

    def empty(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def names(self):
        """The names of what was moved to the trash, sorted."""
        files = self.root / "files"
        return sorted(p.name for p in files.iterdir()) if files.is_dir() else []

    def original_paths(self):
        """Where each trashed item came from, by its .trashinfo record, sorted."""
        info = self.root / "info"
        paths = []
        if info.is_dir():
            for record in info.glob("*.trashinfo"):
                for line in record.read_text(encoding="utf-8").splitlines():
                    if line.startswith("Path="):
                        paths.append(unquote(line[len("Path="):]))
        return sorted(paths)
