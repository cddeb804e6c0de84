#!/usr/bin/env python3
"""Importing the driver catalog with two (or more) versions of the service side by side, on
the same INF files, in turns: the machine is noisy, so each side's import is run several times,
the order of the sides changing each round, and the medians compared. Each import runs in a
child process of its own (the sides' modules have the same names), into a fresh database.

    git worktree add /tmp/qb-base <commit>
    nice -n 10 /usr/bin/python3 bench/catalog_import_side_by_side.py \\
        --side before=/tmp/qb-base/service --side after=service [--rounds 5] [--zip] \\
        [--profile 15]

The files are catalog_bench's (--files, --lines as there). --zip imports a .zip of them as
well, on the sides whose catalog import reads one. --profile N runs each side once more under
cProfile and prints its N entries with the most time of their own, and the N with the most in
all.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def child(service: str, source: str, db: str, profile: int) -> int:
    """One import with the service at `service`; prints its figures as one JSON line."""
    sys.path.insert(0, service)
    import sqlite3
    import time

    from quillborne_service.catalog import importing
    from quillborne_service.catalog import store as catalog_store
    from quillborne_service.db import migrations

    conn = sqlite3.connect(db)
    catalog_store.tune_for_writing(conn)
    migrations.migrate(conn)  # the tables, as a Database makes them
    profiler = None
    if profile:
        import cProfile
        profiler = cProfile.Profile()
        profiler.enable()
    started_cpu = time.process_time()
    summary = importing.import_folders(conn, [source])
    cpu = time.process_time() - started_cpu
    if profiler:
        profiler.disable()
    conn.close()
    if profiler:
        import pstats
        stats = pstats.Stats(profiler, stream=sys.stderr)
        stats.sort_stats("tottime").print_stats(profile)
        stats.sort_stats("cumulative").print_stats(profile)
    print(json.dumps({"files": summary.files, "added": summary.added,
                      "skipped": len(summary.problems), "lines": summary.lines,
                      "seconds": summary.seconds, "cpu": cpu}))
    return 0


def run_side(service: str, source: str, db: str, profile: int = 0) -> dict:
    command = [sys.executable, os.path.abspath(__file__), "--child", service, source, db]
    if profile:
        command += ["--profile", str(profile)]
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    for name in ("", "-wal", "-shm"):
        if os.path.exists(db + name):
            os.remove(db + name)
    figures = json.loads(done.stdout.strip().splitlines()[-1])
    figures["profile"] = done.stderr
    return figures


def compare(sides: dict, source: str, scratch: str, rounds: int, label: str):
    """Imports source with each side in turns; prints the medians and the ratios to the first
    side's."""
    names = list(sides)
    wall, cpu, first = {n: [] for n in names}, {n: [] for n in names}, {}
    for number in range(rounds):
        turn = names[number % len(names):] + names[:number % len(names)]
        for name in turn:
            figures = run_side(sides[name], source, os.path.join(scratch, "side.sqlite"))
            wall[name].append(figures["seconds"])
            cpu[name].append(figures["cpu"])
            first.setdefault(name, figures)
    base = names[0]
    for name in names:
        if first[name]["files"] == 0:
            print("%s, %s: imported no file (%d skipped)" % (label, name, first[name]["skipped"]))
            continue
        files = first[name]["files"]
        print("%s, %s: %d files, %d added, %d skipped, %d lines; median %.2f s (%.0f files/s),"
              " CPU %.2f s (%.0f files/s); each: %s" % (
                  label, name, files, first[name]["added"], first[name]["skipped"],
                  first[name]["lines"], statistics.median(wall[name]),
                  files / statistics.median(wall[name]), statistics.median(cpu[name]),
                  files / statistics.median(cpu[name]),
                  " ".join("%.2f" % s for s in wall[name])))
        if name != base and first[base]["files"]:
            print("%s, %s / %s: time %.2f, CPU %.2f" % (
                label, name, base, statistics.median(wall[name]) / statistics.median(wall[base]),
                statistics.median(cpu[name]) / statistics.median(cpu[base])))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--side", action="append", default=[], metavar="NAME=SERVICE_DIR")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--lines", type=int, default=200000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--zip", action="store_true")
    parser.add_argument("--profile", type=int, default=0, metavar="N")
    args = parser.parse_args()
    sides = dict(side.split("=", 1) for side in args.side)
    sides = {name: os.path.abspath(path) for name, path in sides.items()}
    if len(sides) < 2:
        parser.error("name two sides at least")
    sys.path.insert(0, HERE)
    import catalog_bench
    with tempfile.TemporaryDirectory(prefix="qb-side-by-side-") as scratch:
        folder = os.path.join(scratch, "drivers")
        made = catalog_bench.make_catalog(folder, args.files, args.lines)
        print("made %d INF files (%d extension INFs) with %d model lines" % (
            made.files, made.extensions, made.lines))
        compare(sides, folder, scratch, args.rounds, "folder")
        if args.zip:
            path = catalog_bench.make_zip(folder, os.path.join(scratch, "drivers.zip"))
            compare(sides, path, scratch, args.rounds, "zip")
        for name, service in sides.items() if args.profile else ():
            figures = run_side(service, folder, os.path.join(scratch, "side.sqlite"),
                               args.profile)
            print("\n== profile of %s (folder, %.1f s under cProfile)" % (name, figures["seconds"]))
            print(figures["profile"])
        print("(%s)" % catalog_bench.load_note())
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--child"]:
        profile = int(sys.argv[6]) if sys.argv[5:6] == ["--profile"] else 0
        sys.exit(child(sys.argv[2], sys.argv[3], sys.argv[4], profile))
    sys.exit(main())
