"""The program's window as a person meets it: controls found by their accessible name and
role over AT-SPI, with their place on the screen; real mouse clicks and key presses made
with xdotool at those places; and the message boxes and dialogs that open, with their text."""

import subprocess
import time

import pyatspi
from gi.repository import Atspi

BOX_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER)
LIST_ROLES = (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST)
TEXT_ROLES = (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT, pyatspi.ROLE_STATIC, pyatspi.ROLE_PARAGRAPH)


def fresh(accessible):
    """Drops what AT-SPI remembers of `accessible` and below, so names, states and children
    are read from the program as they are now."""
    try:
        Atspi.Accessible.clear_cache(accessible)
    except Exception:
        pass
    return accessible


def children(accessible):
    result = []
    try:
        count = accessible.childCount
    except Exception:
        return result
    for i in range(count):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            result.append(child)
    return result


def walk(accessible, depth=0, limit=12, into_lists=True):
    """Every accessible below `accessible`, depth first, in the order the program gives them;
    without the rows of lists unless `into_lists` (a list may hold thousands)."""
    for child in children(accessible):
        yield child
        if depth < limit and (into_lists or child.getRole() not in LIST_ROLES):
            yield from walk(child, depth + 1, limit, into_lists)


class Control:
    """One control of the program: its name, role and states, its place on the screen and
    what a person can read from it."""

    def __init__(self, accessible):
        self.accessible = accessible

    @property
    def name(self):
        try:
            return fresh(self.accessible).name or ""
        except Exception:
            return ""

    @property
    def role(self):
        return self.accessible.getRoleName()

    def states(self):
        try:
            return fresh(self.accessible).getState()
        except Exception:
            return None

    def has_state(self, state):
        states = self.states()
        return states is not None and states.contains(state)

    def checked(self):
        return self.has_state(pyatspi.STATE_CHECKED)

    def selected(self):
        return self.has_state(pyatspi.STATE_SELECTED)

    def extents(self):
        """(x, y, width, height) on the screen."""
        box = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self):
        x, y, width, height = self.extents()
        return x + width // 2, y + height // 2

    def text(self):
        """The text a person reads on it: its Text interface's text, else its name."""
        try:
            return fresh(self.accessible).queryText().getText(0, -1)
        except Exception:
            return self.name

    def readable_text(self):
        """What a screen reader reads besides its name: its Text interface's text, else its
        description; None when it has neither."""
        try:
            return fresh(self.accessible).queryText().getText(0, -1)
        except Exception:
            pass
        try:
            return self.accessible.description or None
        except Exception:
            return None

    def __repr__(self):
        return f"{self.role} {self.name!r}"


class EntryList(Control):
    """A list of entries (the file list, the folder list): its rows with their text and places."""

    def rows(self):
        """The rows' first cells, top to bottom, as Controls."""
        fresh(self.accessible)
        try:
            table = self.accessible.queryTable()
        except NotImplementedError:
            table = None
        if table is not None:
            return [Control(table.getAccessibleAt(r, 0)) for r in range(table.nRows)]
        return [Control(c) for c in children(self.accessible)
                if c.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM)]

    def texts(self):
        return [row.text() for row in self.rows()]

    def count(self):
        """How many rows it has (without reading them: a list may hold thousands)."""
        fresh(self.accessible)
        try:
            return self.accessible.queryTable().nRows
        except NotImplementedError:
            return len(self.rows())

    def row(self, text):
        """The row whose text is `text` (or ends with it, for a file name without its folder)."""
        rows = self.rows()
        for row in rows:
            if row.text() == text:
                return row
        for row in rows:
            if row.text().endswith(text):
                return row
        raise AssertionError(f"no row {text!r} in {self.name or 'the list'}: {[r.text() for r in rows]}")

    def selected_texts(self):
        return [row.text() for row in self.rows() if row.selected()]


class Box:
    """A message box or dialog of the program: its title, its text and its buttons."""

    def __init__(self, accessible):
        self.accessible = accessible
        self.title = accessible.name or ""
        texts, buttons = [], []
        for item in walk(accessible):
            role = item.getRole()
            if role == pyatspi.ROLE_PUSH_BUTTON:
                buttons.append(Control(item))
            elif role in TEXT_ROLES:
                text = Control(item).text()
                if text:
                    texts.append(text)
        self.text = "\n".join(texts)
        self.buttons = buttons

    def button(self, *names):
        for name in names:
            for button in self.buttons:
                if button.name.replace("&", "").lower() == name.lower():
                    return button
        raise AssertionError(f"the box {self} has none of the buttons {names}")

    def __str__(self):
        return f"[{self.title}] {self.text!r} (buttons: {', '.join(b.name for b in self.buttons)})"


class Screen:
    """The program's windows over AT-SPI, found by the program's process id."""

    def __init__(self, pid):
        self.pid = pid
        self._application = None

    def application(self):
        if self._application is not None:
            return self._application
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(fresh(desktop)):
            try:
                if app.get_process_id() == self.pid:
                    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
                    self._application = app
                    return app
            except Exception:
                continue
        return None

    def windows(self):
        app = self.application()
        return children(fresh(app)) if app is not None else []

    def main_window(self):
        for window in self.windows():
            if window.getRole() not in BOX_ROLES:
                return window
        return None

    def boxes(self):
        """The message boxes and dialogs open now."""
        result = []
        for window in self.windows():
            try:
                if window.getRole() in BOX_ROLES and window.getState().contains(pyatspi.STATE_SHOWING):
                    result.append(Box(window))
            except Exception:
                continue
        return result

    def tooltip(self):
        """The text of the tooltip shown now, or None."""
        for window in self.windows():
            try:
                if window.getRole() == pyatspi.ROLE_TOOL_TIP and window.getState().contains(pyatspi.STATE_SHOWING):
                    return Control(window).name or Control(window).text()
            except Exception:
                continue
        return None

    def focused(self):
        """The control of the main window that has the keyboard focus, or None."""
        for item in walk(fresh(self.main_window()), into_lists=False) if self.main_window() else []:
            try:
                if item.getState().contains(pyatspi.STATE_FOCUSED):
                    return Control(item)
            except Exception:
                continue
        return None

    def controls(self, role=None, name=None):
        """The main window's controls of `role` (a pyatspi role) and `name`, in the program's order."""
        window = self.main_window()
        if window is None:
            return []
        fresh(window)
        found = []
        for item in walk(window, into_lists=False):
            try:
                if role is not None and item.getRole() != role:
                    continue
                if name is not None and (item.name or "") != name:
                    continue
            except Exception:
                continue
            found.append(item)
        return found

    def find(self, role, name=None, index=0):
        """The `index`-th control of `role` named `name`, or None."""
        found = self.controls(role, name)
        return Control(found[index]) if len(found) > index else None

    def button(self, name, index=0):
        return self.find(pyatspi.ROLE_PUSH_BUTTON, name, index)

    def radio(self, name):
        return self.find(pyatspi.ROLE_RADIO_BUTTON, name)

    def entry_list(self, name, fallback_index):
        """The list named `name`; a program that does not name its lists is read by their
        order in the window (the file list first, then the folder list)."""
        for role in LIST_ROLES:
            named = self.controls(role, name)
            if named:
                return EntryList(named[0])
        lists = [item for item in self.controls() if item.getRole() in LIST_ROLES]
        return EntryList(lists[fallback_index]) if len(lists) > fallback_index else None

    def status_text(self):
        """The status line's text: that of the label named "Status" (its Text interface, else
        its description, which the program keeps as the whole text when the line is too
        narrow for it), or the last label of the window for a program that does not name it."""
        label = self.find(pyatspi.ROLE_LABEL, "Status")
        if label is not None:
            return label.readable_text() or ""
        labels = self.controls(pyatspi.ROLE_LABEL)
        return Control(labels[-1]).text() if labels else ""


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def click(x, y, repeat=1, delay_ms=100):
    """Moves the pointer to (x, y) and clicks the left button `repeat` times, `delay_ms` apart."""
    move_pointer(x, y)
    time.sleep(0.05)  # the program sees the pointer arrive before the press, as with a hand
    if repeat > 1:
        xdotool("click", "--repeat", repeat, "--delay", delay_ms, 1)
    else:
        xdotool("click", 1)


def pointer_position():
    done = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, check=True)
    values = dict(line.split("=", 1) for line in done.stdout.split())
    return int(values["X"]), int(values["Y"])


def move_pointer(x, y):
    # xdotool's --sync waits for the pointer to move, which it never does when it is there already.
    if pointer_position() != (x, y):
        xdotool("mousemove", "--sync", x, y)


def double_click(x, y):
    click(x, y, repeat=2, delay_ms=80)


def press_keys(combination):
    """Presses and lets go of a key combination such as "ctrl+shift+x"."""
    xdotool("key", "--clearmodifiers", combination)


def visible_windows_of(pid):
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    return done.stdout.split()


def focus_window_of(pid):
    """Gives the keyboard focus to the visible window of process `pid`, as a window manager
    does with a window that opens (the private desktop has none). False when none is visible."""
    windows = visible_windows_of(pid)
    if not windows:
        return False
    xdotool("windowfocus", "--sync", windows[-1])
    return True


def park_pointer():
    """Moves the pointer out of the window's way, to the screen's corner."""
    move_pointer(0, 0)


def type_text(text, delay_ms=30):
    """Types `text` on the keyboard into whatever has the focus."""
    xdotool("type", "--delay", delay_ms, "--", text)


def focused_window():
    """The X window that has the keyboard focus (its id as xdotool gives it)."""
    done = subprocess.run(["xdotool", "getwindowfocus", "-f"], capture_output=True, text=True)
    return done.stdout.strip()


def window_geometry(window):
    """(x, y, width, height) of the X window `window` on the screen."""
    done = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True,
                          text=True, check=True)
    values = dict(line.split("=", 1) for line in done.stdout.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screen_size():
    done = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True, check=True)
    width, height = done.stdout.split()
    return int(width), int(height)


def resize_window(window, width, height):
    """Gives the X window `window` a new size, as a person dragging its border does."""
    xdotool("windowsize", "--sync", window, width, height)


def screenshot(path):
    """Saves a picture of the whole screen at `path` (PNG)."""
    subprocess.run(["import", "-window", "root", str(path)], check=True, capture_output=True)


def grey_pixels(x, y, width, height):
    """What the screen shows in a rectangle, as 8-bit grey levels (bytes, row after row)."""
    done = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8",
                           "gray:-"], check=True, capture_output=True)
    return done.stdout


def press_close_button(window):
    """What a window manager does when the close button of a window's title bar is pressed:
    it asks the window to close (the WM_DELETE_WINDOW protocol). The private desktop has no
    window manager, so the test sends that request itself."""
    import ctypes
    import ctypes.util

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("the X display could not be opened")
    try:
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)
