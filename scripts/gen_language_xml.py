#!/usr/bin/env python3
"""Builds the language files resources/_lang/Taliskor_<Language>.xml from resources/lang_src/<language>/*.tsv.

Each source file is named <first>-<last>.tsv after the text IDs it holds and has
one line per text: <symbolic ID><TAB><text>. In the text, \\n stands for a line
break, \\t for a tab and \\\\ for a backslash; blank lines are skipped.

Every symbolic ID must be one of src/base/string_ids.txt (exact case), lie in the
range of its file's name and occur once over all files. The XML is written in ID
order, UTF-8 with a byte-order mark. The IDs still without a text are listed.

A translation must give every text of the English file, and each of its texts
must keep the English text's placeholders (%s, %d, %.1f, %1 ... in the same
order), its line breaks and tabs, and its leading and trailing blanks.

Run: python3 scripts/gen_language_xml.py [--lang LANG | --all] [--check]
  --lang   one language folder (default english); --all: every folder present
  --check  exit with status 1 when any text ID has no text or a translation
           differs from English in its placeholders (nothing is written).
"""
import argparse
import os
import pathlib
import re
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
ID_LIST = ROOT / "src/base/string_ids.txt"
SOURCE_ROOT = ROOT / "resources/lang_src"
OUTPUT_DIR = ROOT / "resources/_lang"
# Folder -> (file name part, name in the file). The file names are the ones the
# program looks for.
LANGUAGES = {
    "english": ("English", "English"),
    "french": ("French", "Français"),
    "german": ("German", "Deutsch"),
    "portuguese": ("Portugese", "Português"),
    "spanish": ("Spanish", "Español"),
    "japanese": ("Japanese", "日本語"),
    "chinese_simplified": ("Chinese_simplified", "简体中文"),
    "chinese_traditional": ("Chinese_traditional", "繁體中文"),
}
PLACEHOLDER = re.compile(r"%(?:%|-?\d*(?:\.\d+)?l{0,2}[sdifguxXceE]|\d)")


def load_ids():
    return [l.strip() for l in ID_LIST.read_text(encoding="utf-8").splitlines() if l.strip()]


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1] if i + 1 < len(text) else ""
            if nxt == "n":
                out.append("\n")
            elif nxt == "t":
                out.append("\t")
            elif nxt == "\\":
                out.append("\\")
            else:
                raise ValueError(f"{where}: unknown escape '\\{nxt}' (write '\\\\' for a backslash)")
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_sources(ids, source_dir):
    index = {name: i for i, name in enumerate(ids)}
    texts = {}
    errors = []
    files = sorted(source_dir.glob("*.tsv"))
    for path in files:
        m = re.fullmatch(r"(\d+)-(\d+)\.tsv", path.name)
        if not m:
            errors.append(f"{path.name}: file name is not <first>-<last>.tsv")
            continue
        first, last = int(m.group(1)), int(m.group(2))
        for n, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
            line = line.rstrip("\r")
            where = f"{path.name}:{n}"
            if not line.strip():
                continue
            if "\t" not in line:
                errors.append(f"{where}: no tab between ID and text")
                continue
            name, raw = line.split("\t", 1)
            if name not in index:
                errors.append(f"{where}: unknown ID {name}")
                continue
            i = index[name]
            if not first <= i <= last:
                errors.append(f"{where}: {name} is text ID {i}, outside {first}-{last}")
            if i in texts:
                errors.append(f"{where}: {name} given twice")
                continue
            try:
                text = unescape(raw, where)
            except ValueError as e:
                errors.append(str(e))
                continue
            if not text.strip():
                errors.append(f"{where}: {name} has an empty text")
                continue
            texts[i] = text
    return texts, errors


def xml_attr(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#10;").replace("\r", "&#13;")
            .replace("\t", "&#9;"))


def shape(text):
    """What a translation must keep of a text."""
    stripped = text.strip(" ")
    lead = len(text) - len(text.lstrip(" "))
    trail = len(text) - len(text.rstrip(" ")) if stripped else 0
    return (PLACEHOLDER.findall(text), text.count("\n"), text.count("\t"), lead, trail)


def compare_with_english(ids, texts, english):
    errors = []
    for i, text in texts.items():
        if i in english and shape(text) != shape(english[i]):
            errors.append(f"{ids[i]}: placeholders, line breaks, tabs or outer blanks differ from English "
                          f"{shape(english[i])} -> {shape(text)}")
    return errors


def write_xml(ids, texts, output, language_name):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<Taliskor>",
             f'  <Language name="{xml_attr(language_name)}">',
             "    <Strings>"]
    for i, name in enumerate(ids):
        if i in texts:
            lines.append(f'      <String id="{name}" text="{xml_attr(texts[i])}"/>')
    lines += ["    </Strings>", "  </Language>", "</Taliskor>", ""]
    data = "\ufeff" + "\n".join(lines)
    output.parent.mkdir(parents=True, exist_ok=True)
    # Written beside the target and renamed over it: never a half-written file.
    fd, tmp = tempfile.mkstemp(dir=output.parent, prefix=".lang-", suffix=".tmp")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(data)
        os.replace(tmp, output)
    except BaseException:
        os.unlink(tmp)
        raise


def ranges(numbers):
    out = []
    for n in numbers:
        if out and out[-1][1] == n - 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in out)


def build(folder, ids, english, check):
    part, language_name = LANGUAGES[folder]
    output = OUTPUT_DIR / f"Taliskor_{part}.xml"
    texts, errors = read_sources(ids, SOURCE_ROOT / folder)
    if folder != "english":
        errors += compare_with_english(ids, texts, english)
    if errors:
        for e in errors:
            print(f"{folder}: {e}", file=sys.stderr)
        return 2
    missing = [i for i in range(len(ids)) if i not in texts]
    if check:
        if missing:
            print(f"{folder}: {len(missing)} of {len(ids)} text IDs have no text: {ranges(missing)}")
            return 1
        print(f"{folder}: all {len(ids)} text IDs have a text")
        return 0
    write_xml(ids, texts, output, language_name)
    print(f"{output.relative_to(ROOT)}: {len(texts)} of {len(ids)} texts")
    if missing:
        print(f"still without a text ({len(missing)}): {ranges(missing)}")
        if len(missing) <= 50:
            for i in missing:
                print(f"  {i} {ids[i]}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when any text ID has no text")
    parser.add_argument("--lang", default="english", choices=sorted(LANGUAGES), help="language folder")
    parser.add_argument("--all", action="store_true", help="every language folder present")
    args = parser.parse_args()

    ids = load_ids()
    english, errors = read_sources(ids, SOURCE_ROOT / "english")
    if errors:
        for e in errors:
            print(f"english: {e}", file=sys.stderr)
        return 2
    folders = [f for f in LANGUAGES if (SOURCE_ROOT / f).is_dir()] if args.all else [args.lang]
    status = 0
    for folder in folders:
        status = max(status, build(folder, ids, english, args.check))
    return status


if __name__ == "__main__":
    sys.exit(main())
