#!/usr/bin/env python3
"""Checks the include rules between the source folders.

src/base/ is the foundation: it may include itself, platform/ and the
libraries, never the frame (app/) or a subsystem folder. Core code (outside
ui/ folders) never includes Qt Widgets. Exit status 1 lists each breach.
Run: python3 scripts/check_layers.py [source root]
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
widgets = re.compile(r"^(QtWidgets/|QApplication$|QWidget$|QDialog$|QMainWindow$|QMdi|QPushButton$|QLabel$)")
breaches = []
for path in sorted(root.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    rel = path.relative_to(root).as_posix()
    in_ui = "/ui/" in "/" + rel or rel == "window_main.cpp"  # the program with the windows
    for name in include.findall(path.read_text(errors="replace")):
        if rel.startswith("base/") and "/" in name and not name.startswith(("base/", "platform/")):
            breaches.append(f"{rel}: the foundation includes {name}")
        if not in_ui and widgets.match(name):
            breaches.append(f"{rel}: core code includes the widget header {name}")
for b in breaches:
    print(b)
sys.exit(1 if breaches else 0)
