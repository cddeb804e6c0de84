#!/usr/bin/env python3
"""scripts/check_docs.py on a small repository made for each run: which references of a
document it finds broken, and which it leaves alone.

    python3 -m unittest discover -s scripts -p '*_test.py'
"""

import os
import subprocess
import tempfile
import unittest

import check_docs

FILES = {
    "main/app/main_window_win.cpp": "",
    "main/app/main_window_win.h": "",
    "service/README.md": "# The service\n\n## Running it\n",
    "docs/images/shot.png": "png",
}

# (a line of README.md, the broken references check_docs must name for it; [] when none)
CASES = [
    ("[service](service/README.md)", []),
    ("[a folder](main/app)", []),
    ("[anchor](service/README.md#running-it)", []),
    ("[own heading](#a-heading-of-this-file)", []),
    ("![shot](docs/images/shot.png)", []),
    ("[site](https://example.org/none) and [mail](mailto:a@b.c)", []),
    ("`main/app/main_window_win` names a source by its stem", []),
    ("`main/{app,devices}` expands", ["`main/devices` names no file"]),
    ("`build/native/x` and `~/.local/x` and `main/*.cpp` are not repository paths", []),
    ("`catalog.py` has no folder, `main/app/gone.cpp` is gone", ["`main/app/gone.cpp` names no"]),
    ("[gone](docs/gone.md)", ["link to docs/gone.md: no such file"]),
    ("![missing picture](docs/images/none.png)", ["link to docs/images/none.png: no such"]),
    ("[bad anchor](service/README.md#limits)", ["link to service/README.md#limits: no heading"]),
]


def make_repo(folder: str, readme: str):
    for name, text in dict(FILES, **{"README.md": readme}).items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    subprocess.run(["git", "init", "-q", folder], check=True)
    subprocess.run(["git", "-C", folder, "add", "."], check=True)


class CheckDocsTest(unittest.TestCase):
    def test_each_reference_broken_or_not(self):
        lines = ["# A heading of this file", "", "```", "[in a fence](nowhere.md) `main/x`",
                 "```"] + [line for line, _ in CASES]
        with tempfile.TemporaryDirectory() as repo:
            make_repo(repo, "\n".join(lines) + "\n")
            known = set(check_docs.tracked(repo))
            folders = {"main", "main/app", "service", "docs", "docs/images", ""}
            problems = check_docs.check_document(repo, "README.md", known, folders)
        first = len(lines) - len(CASES) + 1
        for number, (line, wanted) in enumerate(CASES, first):
            found = [p for p in problems if p.startswith("README.md:%d:" % number)]
            with self.subTest(line=line):
                self.assertEqual(len(found), len(wanted), found)
                for text, problem in zip(wanted, found):
                    self.assertIn(text, problem)
        self.assertFalse([p for p in problems if p.startswith("README.md:4:")])

    def test_the_command_fails_on_a_broken_link(self):
        with tempfile.TemporaryDirectory() as repo:
            make_repo(repo, "[gone](gone.md)\n")
            self.assertEqual(check_docs.main(["check_docs", repo]), 1)
            with open(os.path.join(repo, "README.md"), "w", encoding="utf-8") as f:
                f.write("[service](service/README.md)\n")
            self.assertEqual(check_docs.main(["check_docs", repo]), 0)


if __name__ == "__main__":
    unittest.main()
