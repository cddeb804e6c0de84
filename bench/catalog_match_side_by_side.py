#!/usr/bin/env python3
"""Matching a scan against the driver catalog, this checkout's code beside another's (a git
worktree of an earlier commit), run by turns on one catalog and one scan, so that a noisy
machine slows both alike. Each side is a process of its own that imports its own service
modules and matches as the report and JSON routes do (now.catalog_now, then
CatalogNow.analysis); the rounds alternate which side runs first.

    git worktree add /tmp/qb-match-base HEAD
    nice -n 10 /usr/bin/python3 bench/catalog_match_side_by_side.py /tmp/qb-match-base \\
        [--new ROOT] [--database catalog.sqlite] [--rounds 31] [--cold]

The catalog (without --database: made in a scratch folder, 10,000 INF files and 200,000
lines, and imported) and the scan of 1,000 devices are those of the
other checkout's bench/catalog_bench.py, so that both sides match the same scan whatever this
checkout's bench has become; both sides read the scan from one file. --new times another
worktree (of a commit) in this checkout's place, leaving out what others have not committed.

It prints each side's median and best time, their ratio, the first match of each side (the
new side builds its index then) with the process's resident memory before and after (all,
and its own: the rest is the database's pages SQLite maps), and whether both sides answered
the same. --cold keeps the index but makes each scan's Ranker afresh, as for the first scan
of a system.
"""

import argparse
import hashlib
import json
import os
import random
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def rss_mib() -> dict:
    """The process's resident memory in MiB: all of it, and the part that is its own (the
    rest is the database file's pages, which SQLite maps)."""
    found = {}
    with open("/proc/self/status") as handle:
        for line in handle:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon"):
                found[key] = int(value.split()[0]) / 1024
    return found


def worker(root: str, database: str, scan_file: str, cold: bool):
    """One side: answers "run" with the milliseconds of one match, on its own code."""
    sys.path[:0] = [os.path.join(root, "service")]
    from quillborne_service.catalog import now
    from quillborne_service.db.database import Database
    if cold:
        try:
            from quillborne_service.catalog import index as catalog_index
            catalog_index.HELD_LINES = 0  # each scan makes its system's Ranker afresh
        except ImportError:
            pass
    with open(scan_file, encoding="utf-8") as handle:
        scan = json.load(handle)

    opened = Database(database)

    def match():
        with now.catalog_now(opened) as catalog:
            return catalog.analysis(scan)

    before = rss_mib()
    started = time.perf_counter()
    result = match()
    first = (time.perf_counter() - started) * 1000
    digest = hashlib.sha256(json.dumps(result, sort_keys=True).encode()).hexdigest()
    print(json.dumps({"first_ms": first, "rss_before": before, "rss_after": rss_mib(),
                      "digest": digest}), flush=True)
    for command in sys.stdin:
        if command.strip() != "run":
            break
        result = None  # freeing the last run's answer is no part of matching this one
        started, started_cpu = time.perf_counter(), time.process_time()
        result = match()
        print(json.dumps({"ms": (time.perf_counter() - started) * 1000,
                          "cpu_ms": (time.process_time() - started_cpu) * 1000}), flush=True)


def bench_of(base_root: str):
    """The other checkout's catalog_bench (its catalog and scan)."""
    sys.path.insert(0, os.path.join(base_root, "bench"))
    import catalog_bench
    sys.path.pop(0)
    return catalog_bench


def make_scan(base_root: str, folder: str) -> str:
    path = os.path.join(folder, "scan.json")
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(bench_of(base_root).make_scan(1000, 10000, 10, random.Random(25)), handle)
    return path


def make_database(base_root: str, folder: str) -> str:
    catalog_bench = bench_of(base_root)  # it imports the other checkout's service modules
    from quillborne_service.catalog import importing
    from quillborne_service.catalog import store as catalog_store
    from quillborne_service.db import migrations
    drivers = os.path.join(folder, "drivers")
    catalog_bench.make_catalog(drivers, 10000, 200000)
    database = os.path.join(folder, "catalog.sqlite")
    conn = sqlite3.connect(database)
    catalog_store.tune_for_writing(conn)
    migrations.migrate(conn)  # the tables, as a Database makes them
    importing.import_folders(conn, [drivers])
    conn.close()
    return database


def start(root: str, database: str, scan_file: str, cold: bool):
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "--worker", root,
                             "--database", database, "--scan", scan_file]
                            + (["--cold"] if cold else []),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def ask(side) -> dict:
    side.stdin.write("run\n")
    side.stdin.flush()
    return json.loads(side.stdout.readline())


def compare(base_root: str, new_root: str, database: str, scan_file: str, rounds: int,
            cold: bool):
    sides = {"base": start(base_root, database, scan_file, cold),
             "new": start(new_root, database, scan_file, cold)}
    firsts = {name: json.loads(side.stdout.readline()) for name, side in sides.items()}
    times = {name: [] for name in sides}
    cpu = {name: [] for name in sides}
    for round_number in range(rounds):
        order = ["base", "new"] if round_number % 2 == 0 else ["new", "base"]
        for name in order:
            answer = ask(sides[name])
            times[name].append(answer["ms"])
            cpu[name].append(answer["cpu_ms"])
    for side in sides.values():
        side.stdin.close()
        side.wait()
    for name in sides:
        first = firsts[name]
        print("%-4s median %.1f ms, best %.1f ms of %d (CPU median %.1f ms); first match %.0f ms,"
              " RSS %.0f MiB before it (own %.0f), %.0f MiB after (own %.0f)" % (
                  name, statistics.median(times[name]), min(times[name]), rounds,
                  statistics.median(cpu[name]), first["first_ms"],
                  first["rss_before"]["VmRSS"], first["rss_before"]["RssAnon"],
                  first["rss_after"]["VmRSS"], first["rss_after"]["RssAnon"]))
    print("ratio new / base: median %.2f, best %.2f, CPU median %.2f" % (
        statistics.median(times["new"]) / statistics.median(times["base"]),
        min(times["new"]) / min(times["base"]),
        statistics.median(cpu["new"]) / statistics.median(cpu["base"])))
    same = firsts["base"]["digest"] == firsts["new"]["digest"]
    print("answers %s" % ("identical" if same else "DIFFER"))
    print("(load average %.2f on %d processors)" % (os.getloadavg()[0], os.cpu_count()))
    return 0 if same else 1


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("base", help="the root of the other checkout")
    parser.add_argument("--database")
    parser.add_argument("--new", default=os.path.join(HERE, ".."),
                        help="the root of the code to time against it (this checkout)")
    parser.add_argument("--rounds", type=int, default=31)
    parser.add_argument("--cold", action="store_true",
                        help="the catalog index kept, but no system's Ranker: as for the first "
                             "scan of each system")
    parser.add_argument("--worker", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--scan", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.worker:
        worker(args.base, args.database, args.scan, args.cold)
        return 0
    with tempfile.TemporaryDirectory(prefix="qb-match-side-") as scratch:
        database = args.database or make_database(args.base, scratch)
        return compare(args.base, args.new, database, make_scan(args.base, scratch),
                       args.rounds, args.cold)


if __name__ == "__main__":
    sys.exit(main())
