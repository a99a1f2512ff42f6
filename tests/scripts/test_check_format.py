#!/usr/bin/env python3
"""The format checker names an unformatted file, passes a formatted tree and
refuses a tree without sources (a wrong root must not pass as clean); code
from elsewhere and generated tables are left as they are."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
CHECKER = ROOT / "scripts" / "check_format.py"


def run(tree, *extra):
    return subprocess.run([sys.executable, str(CHECKER), str(tree), *extra], capture_output=True, text=True)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tree = pathlib.Path(tmp)
        shutil.copy(ROOT / ".clang-format", tree / ".clang-format")
        empty = run(tree)
        assert empty.returncode == 2, empty.stdout
        (tree / "src").mkdir()
        (tree / "src" / "good.cpp").write_text("int Good() { return 1; }\n")
        (tree / "src" / "bad.h").write_text("int  Bad( ){return 2;}\n")
        for skipped in ("generated", "third_party"):
            (tree / "src" / skipped).mkdir()
            (tree / "src" / skipped / "table.cpp").write_text("int  Table( ){return 3;}\n")
        found = run(tree)
        assert found.returncode == 1, found.stdout
        assert "src/bad.h" in found.stdout and "good.cpp" not in found.stdout, found.stdout
        assert "table.cpp" not in found.stdout, found.stdout
        assert run(tree, "--fix").returncode == 0
        assert run(tree).returncode == 0
    print("format checker: ok")


if __name__ == "__main__":
    main()
