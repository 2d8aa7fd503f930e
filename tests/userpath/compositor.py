"""The Wayland compositor of a private desktop started with `run --wayland` (sway, headless):
its windows as it manages them, and pictures of its output. Wayland lets no client move
another's pointer, so the buttons are pressed through their accessible action, as assistive
technology presses them."""

import json
import subprocess



def windows():
    """The windows the compositor manages: dicts with pid, app_id, name, rect, visible, focused."""
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True,
                                     check=True).stdout)
    found = []

    def walk(node):
        if node.get("pid"):
            found.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(tree)
    return found


def window_of(pid):
    """The compositor's window of the process `pid` that is shown, or None."""
    return next((w for w in windows() if w.get("pid") == pid and w.get("visible")), None)


def screenshot(path):
    """Saves a picture of the compositor's output at `path` (PNG), taken by the compositor."""
    subprocess.run(["grim", str(path)], check=True, capture_output=True)


def press(control):
    """Presses a push button (a screen.Control) through its accessible action."""
    action = control.accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, name in enumerate(names) if name.lower() in ("press", "click")), 0)
    if not action.doAction(index):
        raise AssertionError(f"{control} did not take its {names[index]!r} action")
