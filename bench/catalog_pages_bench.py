#!/usr/bin/env python3
"""The driver catalog's pages' speed, on demand: makes catalog_bench's catalog (10,000 INF files
by default), imports it, then asks the service's application (Flask's test client, no socket)
for each catalog page several times and prints the best and the median time of each, after one
warm-up. The filter looks for its words in every package and every ID, so its pages are the
slowest; target: each page in 500 ms at most (median).

    nice -n 10 /usr/bin/python3 bench/catalog_pages_bench.py [--files N] [--lines N] [--runs N]
"""

import argparse
import os
import sqlite3
import statistics
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "service"), HERE]

import catalog_bench  # noqa: E402
from quillborne_service.catalog import importing  # noqa: E402
from quillborne_service.catalog import store as catalog_store  # noqa: E402
from quillborne_service.db import migrations  # noqa: E402
from quillborne_service.web import app as service_app  # noqa: E402

TARGET_MS = 500.0
PORT = 47811


def ids_page(id_text: str) -> str:
    return "/catalog/ids/" + urllib.parse.quote(id_text, safe="")


def pages(db: str) -> list:
    """(what, address) of the pages timed."""
    conn = sqlite3.connect(db)
    total, digest = conn.execute("SELECT COUNT(*), MAX(digest) FROM catalog_packages").fetchone()
    conn.close()
    last = -(-total // 50)
    base, full = catalog_bench.ids_of(7, 3)
    # Six words (the most a filter takes) that no package's text holds and most IDs do: each
    # is looked for in every ID.
    six = "pci ven_ dev_ subsys & \\"
    return [("the list, page 1", "/catalog"),
            ("the list, its last page", "/catalog?page=%d" % last),
            ("filter: a provider's words", "/catalog?q=bench+maker+7"),
            ("filter: part of an ID", "/catalog?q=" + urllib.parse.quote(base[4:])),
            ("filter: a word nothing has", "/catalog?q=no-such-word"),
            ("filter: six words in IDs", "/catalog?q=" + urllib.parse.quote(six)),
            ("filter: the same, page 2", "/catalog?q=%s&page=2" % urllib.parse.quote(six)),
            ("a package", "/catalog/packages/" + digest),
            ("an ID's drivers", ids_page(full)),
            ("a class-wide ID's drivers", ids_page("PCI\\CC_0300")),
            ("an ID nothing names", ids_page("PCI\\VEN_FFFF&DEV_FFFF"))]


def time_page(client, address: str, runs: int) -> list:
    """Milliseconds of each run, after a warm-up."""
    answered = client.get(address, base_url="http://127.0.0.1:%d" % PORT)
    if answered.status_code != 200:
        raise SystemExit("%s answered %d" % (address, answered.status_code))
    took = []
    for _ in range(runs):
        started = time.perf_counter()
        client.get(address, base_url="http://127.0.0.1:%d" % PORT)
        took.append((time.perf_counter() - started) * 1000)
    return took


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--lines", type=int, default=200000)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="qb-catalog-pages-bench-") as scratch:
        folder, db = os.path.join(scratch, "drivers"), os.path.join(scratch, "scans.sqlite")
        catalog_bench.make_catalog(folder, args.files, args.lines)
        app = service_app.create_app({"DATABASE": db, "PORT": PORT})
        conn = sqlite3.connect(db)
        catalog_store.tune_for_writing(conn)
        migrations.migrate(conn)  # the tables, as a Database makes them
        summary = importing.import_folders(conn, [folder])
        conn.close()
        print("catalog: %s" % summary.text())
        slowest = 0.0
        try:
            client = app.test_client()
            for what, address in pages(db):
                took = time_page(client, address, args.runs)
                slowest = max(slowest, statistics.median(took))
                print("%-30s best %6.1f ms, median %6.1f ms  %s" % (
                    what, min(took), statistics.median(took), address[:70]))
        finally:
            service_app.close_app(app)
        print("slowest median %.1f ms (target %.0f ms) %s; %s" % (
            slowest, TARGET_MS, "OK" if slowest <= TARGET_MS else "TOO SLOW",
            catalog_bench.load_note()))
        return 0 if slowest <= TARGET_MS else 1


if __name__ == "__main__":
    sys.exit(main())
