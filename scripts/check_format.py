#!/usr/bin/env python3
"""Checks (or with --fix, applies) the project's code format with clang-format.

Usage: check_format.py ROOT [--fix]
Looks at the .cpp and .h files under src/, tests/ and bench/ (third-party
folders and the generators' output in generated/ folders excepted) and
fails, naming the files, when one differs from what clang-format makes of it.
"""
import concurrent.futures
import os
import pathlib
import subprocess
import sys

FOLDERS = ("src", "tests", "bench")
# Code from elsewhere, and tables the scripts write, stay as they come.
SKIPPED = ("third_party", "generated")
SUFFIXES = (".cpp", ".h")
BATCH = 40


def source_files(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SUFFIXES and not set(SKIPPED) & set(path.parts) and path.is_file():
                yield path


def unformatted(paths, fix):
    """The files of `paths` that differ from clang-format (with fix: none, as
    they are formatted in place). Files go in batches: starting clang-format
    costs more than formatting a file."""
    args = ["clang-format", "--style=file"]
    names = [str(p) for p in paths]
    if fix:
        subprocess.run(args + ["-i"] + names, check=True)
        return []
    done = subprocess.run(args + ["--dry-run", "--Werror"] + names, capture_output=True, text=True)
    if done.returncode == 0:
        return []
    # Each difference is reported as "FILE:LINE:COL: error: ...".
    named = {line.split(":", 1)[0] for line in done.stderr.splitlines() if ": error: " in line}
    bad = [p for p, n in zip(paths, names) if n in named]
    if not bad:
        raise RuntimeError(f"clang-format failed: {done.stderr.strip()}")
    return bad


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    fix = "--fix" in argv[2:]
    files = list(source_files(root))
    if not files:
        print(f"no source files under {root}")
        return 2
    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        bad = [p for found in pool.map(lambda b: unformatted(b, fix), batches) for p in found]
    for path in bad:
        print(f"not formatted: {path.relative_to(root)}")
    if bad:
        print(f"{len(bad)} of {len(files)} files differ from clang-format; run `make format`")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
