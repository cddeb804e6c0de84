#!/usr/bin/env python3
"""Readers of a scan being decoded, and what the service answers meanwhile. Run on demand; no
test runs it.

    /usr/bin/python3 bench/decode_readers_bench.py [--service DIR ...] [--readers 40]
                                                   [--pages 5]

For each DIR (default: this checkout's service/; give an export of an earlier commit first to
compare the two in one run), a service on a scratch database: a small scan posted and its
report read (kept); then PAGES 1,008-device main-edition pages posted, READERS requests at once
for the last one's report, and 0.3 s later the kept report and a small post. It prints the
seconds each of those two took, the readers' statuses and their slowest answer, and how long
after the posts the last scan's report came (asked every 0.2 s).
"""

import argparse
import collections
import os
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scan_pages  # noqa: E402
from service_bench import Service  # noqa: E402

DEVICES = 1008


def run(folder: str, readers: int, large: list, small: tuple) -> dict:
    with tempfile.TemporaryDirectory() as workdir:
        service = Service(folder, workdir)
        try:
            return measure(service, readers, large, small)
        finally:
            service.stop()


def measure(service: Service, readers: int, large: list, small: tuple) -> dict:
    kept = service.post(*small)
    service.request("GET", "/scans/%d" % kept)
    service.request("GET", "/scans/%d" % kept)  # kept now
    posted_at = time.monotonic()
    last = [service.post(*page) for page in large][-1]
    answers = []

    def read():
        status, seconds, _ = service.request("GET", "/scans/%d" % last)
        answers.append((status, seconds))

    threads = [threading.Thread(target=read) for _ in range(readers)]
    for thread in threads:
        thread.start()
    time.sleep(0.3)
    _, kept_seconds, _ = service.request("GET", "/scans/%d" % kept)
    _, post_seconds, _ = service.request("POST", "/scan/desktop.php?" + small[0], small[1])
    for thread in threads:
        thread.join()
    while service.request("GET", "/scans/%d" % last)[0] != 200:
        time.sleep(0.2)
    return {"kept report": kept_seconds, "small post": post_seconds,
            "slowest reader": max(s for _, s in answers),
            "reader statuses": dict(collections.Counter(status for status, _ in answers)),
            "last report after the posts": time.monotonic() - posted_at}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--service", action="append",
                        help="a service folder (default: this checkout's)")
    parser.add_argument("--readers", type=int, default=40)
    parser.add_argument("--pages", type=int, default=5)
    options = parser.parse_args()
    folders = options.service or [os.path.join(HERE, "..", "service")]
    large = [scan_pages.posted(scan_pages.main_edition_page(
        scan_pages.devices(DEVICES, n), "HW-%d" % n, scan_pages.processes(80, n)))
        for n in range(options.pages)]
    small = scan_pages.posted(scan_pages.portable_edition_page(
        scan_pages.devices(10, 99), "HW-SMALL", scan_pages.processes(5, 99)))
    results = [(folder, run(folder, options.readers, large, small)) for folder in folders]
    for name in results[0][1]:
        print("%-28s" % name + "".join(
            ("  %-16s" % value) if not isinstance(value, float) else "  %-16.2f" % value
            for value in (r[name] for _, r in results)))
    print("services: " + ", ".join(folder for folder, _ in results))


if __name__ == "__main__":
    main()
