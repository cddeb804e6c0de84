"""Headless Chromium over the service's pages, for the browser tests of the report.

probe() loads pages of a running service in browser/report_check.html, which writes what it
finds (counts, device rows, what the filter box and the sort buttons do, whether anything
reaches past the window's width) as JSON into its page; screenshot() saves a page as PNG.
check_report() and check_layout() compare a probed page with what a test expects.
"""

import functools
import html
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import urllib.parse

HARNESS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser")
HARNESS = "report_check.html"
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars"]
_RESULT = re.compile(r'<pre id="result">(.*?)</pre>', re.S)


class BrowserError(Exception):
    pass


def chromium():
    """Chromium's program, or None when this machine has none."""
    for candidate in ("/usr/lib/chromium/chromium", shutil.which("chromium"),
                      shutil.which("chromium-browser")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def run_chromium(arguments: list, timeout: float) -> str:
    """Chromium's standard output; its whole process group is ended when it overruns."""
    program = chromium()
    if program is None:
        raise BrowserError("no Chromium on this machine")
    with tempfile.TemporaryDirectory(prefix="qb-chromium.") as profile:
        process = subprocess.Popen([program] + FLAGS + ["--user-data-dir=" + profile] + arguments,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise BrowserError("Chromium did not finish within %d s" % timeout)
    if process.returncode != 0:
        raise BrowserError("Chromium ended with %d: %s" % (
            process.returncode, err.decode(errors="replace")[-800:]))
    return out.decode("utf-8", errors="replace")


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass


def probe(service: str, pages: list, timeout: float = 90) -> list:
    """One result a page request ({"path", "widths", "filter", "sort", "chip"}), in order: what
    the page shows and does at its first width, its layout at each width."""
    widths = []
    for page in pages:
        widths += [w for w in _widths(page) if w not in widths]
    results = {}
    for width in widths:
        asked = [p for p in pages if width in _widths(p)]
        for page, found in zip(asked, _probe_at(service, asked, width, timeout)):
            earlier = results.get(id(page))
            if earlier is None or "error" in found:
                results[id(page)] = found
            elif "error" not in earlier:
                earlier["layout"] += found["layout"]
    return [results[id(page)] for page in pages]


def _widths(page: dict) -> list:
    return page.get("widths", [1280])


def _probe_at(service: str, pages: list, width: int, timeout: float) -> list:
    """The harness over `pages` in a browser window `width` pixels wide; what it shows and does
    only where `width` is a page's first."""
    handler = functools.partial(_Quiet, directory=HARNESS_DIR)
    harness = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=harness.serve_forever, daemon=True).start()
    try:
        request = urllib.parse.quote(json.dumps({
            "base": service, "width": width,
            "pages": [dict(p, layoutOnly=_widths(p)[0] != width) for p in pages]}))
        url = "http://127.0.0.1:%d/%s#%s" % (harness.server_address[1], HARNESS, request)
        # The service is another origin than the harness, whose script reads the windows it
        # opens; each opens as a tab as wide as the browser's window.
        dom = run_chromium(["--disable-web-security", "--disable-popup-blocking",
                            "--window-size=%d,900" % width, "--virtual-time-budget=60000",
                            "--dump-dom", url], timeout)
    finally:
        harness.shutdown()
        harness.server_close()
    found = _RESULT.search(dom)
    if not found:
        raise BrowserError("the harness wrote no result: %r" % dom[-400:])
    text = html.unescape(found.group(1))
    if text == "pending":
        raise BrowserError("the harness did not finish its pages")
    return json.loads(text)["pages"]


def screenshot(url: str, path: str, width: int, height: int, timeout: float = 60):
    """The page at `url` as PNG at `path`, in a window of that size (the page's full height
    when `height` is it)."""
    run_chromium(["--screenshot=" + path, "--window-size=%d,%d" % (width, height),
                  "--virtual-time-budget=5000", url], timeout)
    if not os.path.getsize(path):
        raise BrowserError("no screenshot at " + path)


def check_layout(problems: list, page: dict):
    """Nothing reaches past the window's width, nothing is cut inside its cell."""
    for layout in page["layout"]:
        where = "%s at %d px" % (page["path"], layout["width"])
        if layout["scrollWidth"] > layout["clientWidth"]:
            problems.append("%s scrolls sideways: %d px wide in %d" % (
                where, layout["scrollWidth"], layout["clientWidth"]))
        if layout["beyond"]:
            problems.append("%s: past the right edge: %s" % (where, layout["beyond"]))
        if layout["cut"]:
            problems.append("%s: cut in their cells: %s" % (where, layout["cut"]))


def shown_name(name: str) -> str:
    """A name as a page shows it: runs of white space made one space."""
    return " ".join(name.split())


def check_report(problems: list, page: dict, want: dict):
    """A scan's report against `want`: "counts" (the numbers at a glance), "problems" ((name,
    code) of each device with a problem code), "no_driver" and "old" (names, each once for
    every such device), "filter" (the names left by the filter words the page was probed
    with); names and lists in any order."""
    where = page["path"]
    if "error" in page:
        problems.append("%s: the harness failed: %s" % (where, page["error"]))
        return
    facts, rows = page["facts"], page["facts"]["devices"]

    def expect(what, got, wanted):
        if got != wanted:
            problems.append("%s: %s: got %r, want %r" % (where, what, got, wanted))

    expect("counts", facts["counts"], want["counts"])
    expect("device rows", len(rows), want["counts"]["devices"])
    expect("problem rows", sorted((r["name"], r["code"]) for r in rows if r["problem"]),
           sorted((shown_name(name), "Code %s" % code) for name, code in want["problems"]))
    expect("problem rows without a meaning",
           [r["name"] for r in rows if r["problem"] and not r["meaning"]], [])
    for group in {r["group"] for r in rows}:
        flags = [r["problem"] for r in rows if r["group"] == group]
        expect("class %s: devices with a problem first" % group, flags,
               sorted(flags, reverse=True))
    expect("marked without a driver", sorted(r["name"] for r in rows if r["noDriver"]),
           sorted(map(shown_name, want["no_driver"])))
    expect("'no driver' shown on exactly those", [r["name"] for r in rows if
                                                 r["noDriver"] != ("no driver" in r["marks"])], [])
    expect("marked old", sorted(r["name"] for r in rows if r["old"]),
           sorted(map(shown_name, want["old"])))
    expect("script run from the page's data", facts["injected"], False)
    expect("filter box shown", facts["toolsShown"], True)
    if "filter" in want:
        f = page.get("filter", {})
        expect("rows left by the filter %r" % f.get("words"), sorted(f.get("shown", [])),
               sorted(map(shown_name, want["filter"])))
        expect("rows after clearing the filter", f.get("shownAfterClearing"), len(rows))
    check_layout(problems, page)


def check_sorted(problems: list, page: dict):
    """Each sort the page was probed with ordered every class's rows, empty values last."""
    for sort in page.get("sorts", []):
        where = "%s sorted by %s" % (page["path"], sort.get("header"))
        if "error" in sort:
            problems.append("%s: %s" % (where, sort["error"]))
            continue
        if sort["ariaSort"] != ["ascending", "descending"]:
            problems.append("%s: aria-sort went %r" % (where, sort["ariaSort"]))
        for direction, reverse in (("ascending", False), ("descending", True)):
            for group, values in sort[direction].items():
                filled = [v for v in values if v != ""]
                if values != filled + [""] * (len(values) - len(filled)):
                    problems.append("%s %s, class %s: empty values not last: %r"
                                    % (where, direction, group, values))
                if filled != sorted(filled, key=_sort_key, reverse=reverse):
                    problems.append("%s %s, class %s: out of order: %r"
                                    % (where, direction, group, filled))


def _sort_key(value: str):
    """Numbers by value, other texts as a person sorts them (case aside)."""
    try:
        return (0, float(value), "")
    except ValueError:
        return (1, 0.0, value.casefold())
