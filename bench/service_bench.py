#!/usr/bin/env python3
"""The stand-in service under load on loopback. Run on demand; no test runs it.

    /usr/bin/python3 bench/service_bench.py [--service DIR] [--seconds 30] [--clients 4]
                                            [--json FILE]
    /usr/bin/python3 bench/service_bench.py --compare BEFORE.json AFTER.json

It starts the service of DIR (default: this checkout's service/) on a free port with a scratch
database, posts two scans of each edition at 10, 150 and 1,000 devices and reads each once.
Then CLIENTS clients, for SECONDS, each post a page of either edition and size in turn and read
the report of the scan they posted ("first": decoded and rendered for the first time, asked
again while the service answers that it is still being decoded), and a
report and a changes page of the seeded scans; then, for half that time, they only read
("alone"). It prints the scans stored per second, the p50 and p99 of a post, of a report view
and of a changes view (by edition and size), the time the last post took to become readable,
the service's peak memory (its own and its child processes', from /proc), and the machine's
load average. Run it with nice on a shared machine; --compare prints two runs side by side.
"""

import argparse
import http.client
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scan_pages  # noqa: E402

SIZES = [10, 150, 1000]
EDITIONS = ["main", "portable"]


def server_command(folder: str) -> list:
    """The service of the folder as a module of its package, or (an export of a commit from
    before the package) its server.py."""
    if os.path.isdir(os.path.join(folder, "quillborne_service")):
        return ["-m", "quillborne_service.server"]
    return [os.path.join(folder, "server.py")]


class Service:
    """The service of one folder, started on a free port."""

    def __init__(self, folder: str, workdir: str):
        self.port_file = os.path.join(workdir, "port")
        self.log = open(os.path.join(workdir, "service.log"), "wb")
        self.process = subprocess.Popen(
            ["/usr/bin/python3"] + server_command(folder) + [
                "--port", "0", "--db", os.path.join(workdir, "scans.sqlite"),
                "--port-file", self.port_file],
            stdout=self.log, stderr=subprocess.STDOUT, env=dict(os.environ, PYTHONPATH=folder))
        for _ in range(200):
            if os.path.exists(self.port_file):
                break
            time.sleep(0.05)
        with open(self.port_file) as f:
            self.port = int(f.read())

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()

    def request(self, method: str, path: str, body: bytes = None, timeout=120):
        """(status, seconds, body) of one request on a connection of its own."""
        started = time.monotonic()
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body else {}
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, time.monotonic() - started, data

    def post(self, query: str, body: bytes) -> int:
        """The number of the stored scan."""
        status, _, _ = self.request("POST", "/scan/desktop.php?" + query, body)
        assert status == 200, status
        return json.loads(self.request("GET", "/scans.json")[2])[-1]["id"]


def pids_of(pid: int) -> list:
    """The process and its descendants."""
    found = [pid]
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                for child in f.read().split():
                    found += pids_of(int(child))
    except OSError:
        pass
    return found


def status_kib(pid: int, key: str) -> int:
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class MemoryWatch(threading.Thread):
    """Samples the resident memory of the service and its children."""

    def __init__(self, pid: int):
        super().__init__(daemon=True)
        self.pid, self.peak_total, self.stopped = pid, 0, threading.Event()

    def total(self) -> int:
        return sum(status_kib(p, "VmRSS") for p in pids_of(self.pid))

    def run(self):
        while not self.stopped.wait(0.1):
            self.peak_total = max(self.peak_total, self.total())

    def peaks(self) -> dict:
        """Peak resident KiB: the service process's own (VmHWM), and with its children."""
        children = sum(status_kib(p, "VmHWM") for p in pids_of(self.pid)[1:])
        own = status_kib(self.pid, "VmHWM")
        return {"own_kib": own, "children_kib": children,
                "sampled_total_kib": max(self.peak_total, self.total())}


def read_when_ready(service: Service, path: str) -> tuple:
    """(status, seconds) of reading a page until it is there: a scan still being decoded is
    answered 503 at once, and its reader asks again (a browser follows the page's refresh)."""
    started = time.monotonic()
    while True:
        status = service.request("GET", path)[0]
        if status != 503 or time.monotonic() - started > 60:
            return status, time.monotonic() - started
        time.sleep(0.05)


def store_first_scans(service: Service, pages: dict) -> dict:
    """Posts both scans of each edition and size; reads each once. {(edition, size): [n, n]}"""
    numbers = {}
    for key, pair in pages.items():
        numbers[key] = [service.post(query, body) for query, body in pair]
    for pair in numbers.values():
        for number in pair:
            status = read_when_ready(service, "/scans/%d" % number)[0]
            assert status == 200, status
    return numbers


def client(service, pages, numbers, deadline, results, rng, posting=True):
    keys = sorted(pages)
    turn = rng.randrange(len(keys))
    while time.monotonic() < deadline:
        key = keys[turn % len(keys)]
        turn += 1
        if posting:
            query, body = pages[key][turn % 2]
            status, took, answer = service.request("POST", "/scan/desktop.php?" + query, body)
            results.append(("post", key, status, took))
            # The report of the scan just posted, as its sender opens it: decoded and rendered
            # for the first time.
            number = re.search(rb'href="/scans/([0-9]+)"', answer).group(1).decode()
            status, took = read_when_ready(service, "/scans/" + number)
            results.append(("report", key, status, took, "first"))
        view = rng.choice(keys)
        first, second = numbers[view]
        for kind, path in (("report", "/scans/%d" % rng.choice([first, second])),
                           ("changes", "/scans/%d/changes" % second)):
            status, took, _ = service.request("GET", path)
            results.append((kind, view, status, took, "alone" if not posting else ""))


def run_clients(args, service, pages, numbers, rng, seconds, posting) -> list:
    results = []
    deadline = time.monotonic() + seconds
    clients = [threading.Thread(target=client, args=(
        service, pages, numbers, deadline, results, random.Random(rng.random()), posting))
        for _ in range(args.clients)]
    for c in clients:
        c.start()
    for c in clients:
        c.join()
    return results


def percentile(values: list, fraction: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def summarise(results: list, seconds: float) -> dict:
    table = {}
    for kind, (edition, size), status, took, *note in results:
        name = " ".join(["%s %s %d" % (kind, edition, size)] + [n for n in note if n])
        row = table.setdefault(name, {"times": [], "failed": 0})
        row["times"].append(took)
        row["failed"] += status != 200
    rows = {name: {"count": len(r["times"]), "failed": r["failed"],
                   "p50_ms": 1000 * percentile(r["times"], 0.5),
                   "p99_ms": 1000 * percentile(r["times"], 0.99)}
            for name, r in sorted(table.items())}
    posts = sum(1 for kind, _, status, *_ in results if kind == "post" and status == 200)
    return {"rows": rows, "stored_per_second": posts / seconds, "posts": posts}


def run(args) -> dict:
    rng = random.Random(7)
    pages = {(e, n): scan_pages.page_pair(e, n, n) for e in EDITIONS for n in SIZES}
    largest = max(len(b) for pair in pages.values() for _, b in pair)
    with tempfile.TemporaryDirectory() as workdir:
        service = Service(args.service, workdir)
        try:
            watch = MemoryWatch(service.process.pid)
            started_kib = watch.total()
            watch.start()
            numbers = store_first_scans(service, pages)
            seeded_kib = watch.total()
            load_before = os.getloadavg()[0]
            started = time.monotonic()
            results = run_clients(args, service, pages, numbers, rng, args.seconds, True)
            elapsed = time.monotonic() - started
            last = json.loads(service.request("GET", "/scans.json")[2])[-1]["id"]
            status, readable_after, _ = service.request("GET", "/scans/%d" % last, timeout=600)
            results += run_clients(args, service, pages, numbers, rng, args.seconds / 2, False)
            watch.stopped.set()
            summary = summarise(results, elapsed)
            summary.update(memory=dict(watch.peaks(), started_kib=started_kib,
                                       seeded_kib=seeded_kib),
                           last_post_readable_after_s=readable_after, last_post_status=status,
                           largest_body=largest, seconds=args.seconds, clients=args.clients,
                           load=[load_before, os.getloadavg()[0]],
                           service=os.path.abspath(args.service))
            return summary
        finally:
            service.stop()


def print_table(runs: list, names: list):
    print("| measure | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(runs))
    print("| scans stored per second | "
          + " | ".join("%.1f (%d posts)" % (r["stored_per_second"], r["posts"]) for r in runs)
          + " |")
    rows = sorted(set(k for r in runs for k in r["rows"]),
                  key=lambda k: (k.split()[0], k.split()[3:], k.split()[1], int(k.split()[2])))
    for name in rows:
        cells = []
        for r in runs:
            row = r["rows"].get(name)
            cells.append("-" if row is None else "%.0f / %.0f ms (n=%d%s)" % (
                row["p50_ms"], row["p99_ms"], row["count"],
                ", %d failed" % row["failed"] if row["failed"] else ""))
        print("| %s p50 / p99 | %s |" % (name, " | ".join(cells)))
    print("| last post readable after | "
          + " | ".join("%.1f s" % r["last_post_readable_after_s"] for r in runs) + " |")
    for key, label in (("started_kib", "memory at start"), ("seeded_kib", "memory once seeded"),
                       ("own_kib", "peak memory, service process"),
                       ("children_kib", "peak memory, its child processes"),
                       ("sampled_total_kib", "peak memory, all (sampled)")):
        print("| %s | %s |" % (label, " | ".join(
            "%.1f MiB" % (r["memory"][key] / 1024) for r in runs)))
    print("| load average, before and after | " + " | ".join(
        "%.1f, %.1f" % tuple(r["load"]) for r in runs) + " |")
    print("| largest body posted | " + " | ".join(
        "%.2f MiB" % (r["largest_body"] / 2 ** 20) for r in runs) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--service", default=os.path.join(HERE, "..", "service"),
                        help="the service's folder (that holds quillborne_service, or server.py)")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--clients", type=int, default=4)
    parser.add_argument("--json", help="also writes the results to this file")
    parser.add_argument("--compare", nargs=2, metavar="JSON", help="prints two runs side by side")
    args = parser.parse_args()
    if args.compare:
        runs = [json.load(open(path)) for path in args.compare]
        return print_table(runs, [os.path.basename(p) for p in args.compare])
    result = run(args)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)
    print_table([result], [os.path.basename(os.path.dirname(result["service"])) or "service"])


if __name__ == "__main__":
    main()
