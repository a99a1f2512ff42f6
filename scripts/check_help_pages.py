#!/usr/bin/env python3
"""Checks the help pages against the topics the program opens.

Collects every help topic the code names (the argument of CallHelpTopic and of
the windows' help hooks, the bodies of functions named ...HelpTopic, tables
named k...HelpTopics and `topic` variables chosen by page) and every link of
the pages, then reports:
  - a topic without a page <help>/en/<Topic>.html,
  - a link or image that leads nowhere (missing file or missing #anchor),
  - a link that leaves the help (http:, mailto:, ...) or a script in a page.
Pages that no topic opens and the index does not reach are listed as notes.
Exit status 1 when anything is reported.
Run: python3 scripts/check_help_pages.py [--src DIR] [--help-dir DIR] [--list]
"""
import argparse
import html.parser
import pathlib
import re
import sys
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent
TOPIC = re.compile(r"^[A-Z][A-Za-z0-9]+$")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
# A call whose argument is a literal topic.
DIRECT_CALL = re.compile(
    r"\b(?:CallHelpTopic|mShowHelp|ShowHelp|ShowHelpTopic)\s*\(\s*"
    r"(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString)?\s*\(?\s*\"(\w+)\"")
# Places whose literals are topics: a function named ...HelpTopic (its body),
# a table named k...HelpTopics, a variable named topic (its statement).
REGION_START = re.compile(
    r"\b\w*HelpTopic\w*\s*\([^;{)]*\)\s*(?:const\s*)?\{"
    r"|\bk\w*HelpTopics\s*\[\s*\]\s*=\s*\{"
    r"|\b(?:const\s+)?(?:char\s*\*|QString|auto)\s*(?:const\s+)?\w*[tT]opic\s*=")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def region_end(text, match):
    """Index after the brace block or the statement that the match opens."""
    if not match.group(0).endswith("{"):
        end = text.find(";", match.end())
        return len(text) if end < 0 else end + 1
    depth = 0
    for pos in range(match.end() - 1, len(text)):
        if text[pos] == "{":
            depth += 1
        elif text[pos] == "}":
            depth -= 1
            if depth == 0:
                return pos + 1
    return len(text)


def topics_in_source(text):
    """The topic names a C++ source text opens."""
    text = strip_comments(text)
    found = set(DIRECT_CALL.findall(text))
    for m in REGION_START.finditer(text):
        end = region_end(text, m)
        for lit in LITERAL.findall(text[m.start():end]):
            if TOPIC.match(lit):
                found.add(lit)
    return found


def collect_topics(src):
    src = pathlib.Path(src)
    topics = {}
    for path in sorted(pathlib.Path(src).rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        for topic in topics_in_source(path.read_text(encoding="utf-8", errors="replace")):
            topics.setdefault(topic, []).append(str(path.relative_to(src)))
    return topics


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.anchors = set()
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script":
            self.scripts += 1
        for key in ("id", "name"):
            if attrs.get(key) and (key == "id" or tag == "a"):
                self.anchors.add(attrs[key])
        for key in ("href", "src"):
            if attrs.get(key) is not None:
                self.links.append(attrs[key])
        for key in attrs:
            if key.startswith("on"):
                self.scripts += 1


def parse_page(path):
    parser = PageParser()
    parser.feed(path.read_text(encoding="utf-8"))
    return parser


def check_links(help_dir):
    """Faults of the links in every page of every language folder."""
    faults = []
    parsed = {}
    pages = sorted(p for p in pathlib.Path(help_dir).rglob("*.html") if p.is_file())
    for page in pages:
        parsed[page.resolve()] = parse_page(page)
    reached = set()
    for page in pages:
        info = parsed[page.resolve()]
        rel = page.relative_to(help_dir)
        if info.scripts:
            faults.append(f"{rel}: scripts are not allowed in help pages")
        for link in info.links:
            url = urllib.parse.urlsplit(link)
            if url.scheme or link.startswith("//"):
                faults.append(f"{rel}: link leaves the help: {link}")
                continue
            target = page.resolve() if not url.path else (page.parent / urllib.parse.unquote(url.path)).resolve()
            try:
                target.relative_to(pathlib.Path(help_dir).resolve())
            except ValueError:
                faults.append(f"{rel}: link leads out of the help folder: {link}")
                continue
            if not target.is_file():
                faults.append(f"{rel}: dead link: {link}")
                continue
            reached.add(target)
            if url.fragment:
                anchors = parsed[target].anchors if target in parsed else None
                if anchors is not None and url.fragment not in anchors:
                    faults.append(f"{rel}: dead anchor: {link}")
    return faults, reached, pages


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", default=str(ROOT / "src"))
    ap.add_argument("--help-dir", default=str(ROOT / "resources" / "_help"))
    ap.add_argument("--list", action="store_true", help="list the topics and where the code opens them")
    args = ap.parse_args(argv)

    help_dir = pathlib.Path(args.help_dir)
    topics = collect_topics(args.src)
    if args.list:
        for topic in sorted(topics):
            print(f"{topic}: {', '.join(sorted(set(topics[topic])))}")
    faults = []
    english = help_dir / "en"
    if not (english / "index.html").is_file():
        faults.append("en/index.html: the contents page is missing")
    for topic in sorted(topics):
        if not (english / f"{topic}.html").is_file():
            where = ", ".join(sorted(set(topics[topic])))
            faults.append(f"en/{topic}.html: missing page of a topic the program opens ({where})")
    link_faults, reached, pages = check_links(help_dir)
    faults += link_faults
    for page in pages:
        if page.parent.resolve() == english.resolve() and page.stem not in topics and page.name != "index.html" \
                and page.resolve() not in reached:
            print(f"note: {page.relative_to(help_dir)} is neither opened by a window nor linked", file=sys.stderr)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} help fault(s)")
        return 1
    print(f"{len(topics)} topics, {len(pages)} pages: all pages present, all links lead somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
