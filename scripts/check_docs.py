#!/usr/bin/env python3
"""Keeps the documents from going stale: every relative link and picture of a tracked Markdown
file must lead to a file or folder of this repository (and an anchor to a heading of the file it
names), and every path of this repository a document names in backticks must be there.

    python3 scripts/check_docs.py [REPO]

Prints one line for each broken reference (file:line: what) and ends with status 1 when there
is one. Links to other sites are not fetched: the loop runs without the internet.
"""

import os
import re
import subprocess
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
CODE_SPAN = re.compile(r"`([^`\n]+)`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
# The top folders of this repository: a code span that starts with one of them names a path here.
TOP_FOLDERS = ("main", "portable", "shared", "service", "tests", "scripts", "bench", "fuzz",
               "cmake", "resources", "docs")
SOURCE_ENDINGS = ("", ".cpp", ".h", ".py", ".sh")


def tracked(repo: str, *patterns: str) -> list:
    out = subprocess.run(["git", "-C", repo, "ls-files", "-z", "--", *patterns],
                         capture_output=True, check=True).stdout.decode()
    return [name for name in out.split("\0") if name]


def slug(heading: str) -> str:
    """A heading's anchor as GitHub makes it: lower case, punctuation dropped, blanks as '-'."""
    text = heading.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path: str) -> set:
    with open(path, encoding="utf-8") as f:
        return {slug(m.group(1)) for m in map(HEADING.match, outside_code(f.read())) if m}


def outside_code(text: str) -> list:
    """The document's lines, with fenced blocks blanked (their lines keep their numbers)."""
    lines, fenced = [], False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            lines.append("")
        else:
            lines.append("" if fenced else line)
    return lines


def expand_braces(path: str) -> list:
    """`main/{app,devices}` as the shell reads it: one path for each choice."""
    m = re.search(r"\{([^{}]*)\}", path)
    if not m:
        return [path]
    return [p for choice in m.group(1).split(",")
            for p in expand_braces(path[:m.start()] + choice + path[m.end():])]


def repo_path(span: str):
    """The path a code span names in this repository, or None when it names none."""
    if re.search(r"[\s<>*$%~\\]", span) or span.startswith("build/"):
        return None
    if "/" not in span or span.split("/", 1)[0] not in TOP_FOLDERS:
        return None
    return span.rstrip("/")


def exists(path: str, known: set, folders: set) -> bool:
    return path in folders or any(path + ending in known for ending in SOURCE_ENDINGS)


def check_link(repo, doc, target, known, folders, problems, where):
    if re.match(r"^[a-z][a-z0-9+.-]*:", target):
        return  # another site, or mail
    path, _, anchor = target.partition("#")
    full = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
    if full not in known and full not in folders:
        problems.append("%s: link to %s: no such file in the repository" % (where, target))
        return
    if anchor and full.endswith(".md") and anchor not in anchors(os.path.join(repo, full)):
        problems.append("%s: link to %s: no heading with that anchor" % (where, target))


def check_document(repo: str, doc: str, known: set, folders: set) -> list:
    problems = []
    with open(os.path.join(repo, doc), encoding="utf-8") as f:
        lines = outside_code(f.read())
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (doc, number)
        for target in LINK.findall(line):
            check_link(repo, doc, target, known, folders, problems, where)
        for span in CODE_SPAN.findall(LINK.sub("", line)):
            path = repo_path(span)
            for one in expand_braces(path) if path else []:
                if not exists(one, known, folders):
                    problems.append("%s: `%s` names no file or folder here" % (where, one))
    return problems


def main(argv: list) -> int:
    repo = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    known = set(tracked(repo))
    folders = {os.path.dirname(name) for name in known}
    for folder in list(folders):
        while folder:
            folder = os.path.dirname(folder)
            folders.add(folder)
    documents = tracked(repo, "*.md")
    problems = [p for doc in documents for p in check_document(repo, doc, known, folders)]
    for problem in problems:
        print(problem)
    print("%d documents, %d broken references" % (len(documents), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
