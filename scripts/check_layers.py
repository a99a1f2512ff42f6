#!/usr/bin/env python3
"""Checks the include rules between the source folders.

The folders stand on floors, from the bottom up (FLOORS below): a file may
include files of its own floor and of the floors beneath it, never of a floor
above. A folder is placed by its longest entry in the table, so `imaging/ui`
stands above the settings although `imaging` stands below them. A new tool
folder is added to the table where it belongs: above what it uses. Two tools
that need each other meet through links the frame (app/) installs.
Core code (outside ui/ folders) never includes Qt Widgets.
Exit status 1 lists each breach with the file and the include.
Run: python3 scripts/check_layers.py [source root]
"""
import pathlib
import re
import sys

FLOORS = [
    "platform",
    "base",
    "numerics",
    "imaging",
    "astro",
    "imgproc",
    "records",
    "settings",
    # Windows of the floors below that need the program's settings.
    "imaging/ui",
    # The tools, each above what it uses.
    "viewer",
    "lists",
    "views",
    "drifts",
    "ephemwin",
    "maps",
    "measurement",
    "selection",
    "averages",
    "charts",
    "driftcomp",
    "driftextract",
    "derotation",
    # Polarisation images reuse the de-rotation's disc helpers.
    "maps/polarisation",
    "admin",
    # The frame on top, then the program.
    "app",
    "main.cpp",
    "window_main.cpp",
]
RANK = {name: i for i, name in enumerate(FLOORS)}


def floor_of(rel):
    """The table entry a source path (relative to src/) stands on, or None."""
    parts = rel.split("/")
    for n in range(len(parts), 0, -1):
        key = "/".join(parts[:n])
        if key in RANK:
            return key
    return None


def breaches_in(root):
    include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
    widgets = re.compile(r"^(QtWidgets/|QApplication$|QWidget$|QDialog$|QMainWindow$|QMdi|QPushButton$|QLabel$)")
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(root).as_posix()
        in_ui = "/ui/" in "/" + rel or rel == "window_main.cpp"  # the program with the windows
        own = floor_of(rel)
        if own is None:
            found.append(f"{rel}: its folder has no floor in scripts/check_layers.py")
            continue
        for name in include.findall(path.read_text(errors="replace")):
            if not in_ui and widgets.match(name):
                found.append(f"{rel}: core code includes the widget header {name}")
            if "/" not in name or not (root / name).exists():
                continue  # a library header
            target = floor_of(name)
            if target is not None and RANK[target] > RANK[own]:
                found.append(f"{rel}: includes {name}, which stands on a higher floor ({target} above {own})")
    return found


if __name__ == "__main__":
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    breaches = breaches_in(src)
    for b in breaches:
        print(b)
    sys.exit(1 if breaches else 0)
