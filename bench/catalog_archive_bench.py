#!/usr/bin/env python3
"""Importing driver packs from a zip against the same INF files in a folder, side by side in
one run, on demand: makes 2,000 small INF files of the shape bench/catalog_bench.py makes (by
default one model line a section, x86 and x64), zips them, and imports the folder and the zip
by turns into fresh databases. Target: 1,000 INF files a second at least from the zip.

    nice -n 10 /usr/bin/python3 bench/catalog_archive_bench.py [--files N] [--lines N] [--rounds N]
"""

import argparse
import itertools
import os
import sqlite3
import statistics
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "service"), HERE]

from quillborne_service.catalog import importing  # noqa: E402
from quillborne_service.catalog import store as catalog_store  # noqa: E402
from quillborne_service.db import migrations  # noqa: E402
from catalog_bench import load_note, make_catalog  # noqa: E402

TARGET_PER_S = 1000.0


def make_zip(folder: str, path: str):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                full = os.path.join(root, name)
                archive.write(full, os.path.relpath(full, folder))


def time_import(scratch: str, source: str, number: int) -> float:
    """INF files a second of one import into a fresh database."""
    conn = sqlite3.connect(os.path.join(scratch, "run%d.sqlite" % number))
    catalog_store.tune_for_writing(conn)
    migrations.migrate(conn)  # the tables, as a Database makes them
    summary = importing.import_folders(conn, [source])
    conn.close()
    if summary.problems or not summary.added:
        raise SystemExit("the import went wrong: %s" % summary.text())
    return summary.files / summary.seconds


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--lines", type=int, default=2,
                        help="model lines a file (catalog_bench's own are 20)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="qb-archive-bench-") as scratch:
        folder, pack = os.path.join(scratch, "drivers"), os.path.join(scratch, "pack.zip")
        make_catalog(folder, args.files, args.files * args.lines)
        make_zip(folder, pack)
        print("%d INF files, %.1f MB in the folder, zip %.1f MB" % (
            args.files, sum(os.path.getsize(os.path.join(r, n)) for r, _, names in
                            os.walk(folder) for n in names) / 1e6, os.path.getsize(pack) / 1e6))
        rates = {"folder": [], "zip": []}
        runs = itertools.count()
        for _ in range(args.rounds):  # by turns, so that the machine's load falls alike
            for kind, source in (("folder", folder), ("zip", pack)):
                rates[kind].append(time_import(scratch, source, next(runs)))
        for kind, values in rates.items():
            print("%-6s median %6.0f INF files/s, best %6.0f (%d imports)" % (
                kind, statistics.median(values), max(values), len(values)))
        ratio = statistics.median(rates["zip"]) / statistics.median(rates["folder"])
        ok = statistics.median(rates["zip"]) >= TARGET_PER_S
        print("zip/folder %.2f; zip target %.0f INF files/s %s" % (
            ratio, TARGET_PER_S, "OK" if ok else "TOO SLOW"))
        print("(%s)" % load_note())
        return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
