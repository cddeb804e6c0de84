#!/usr/bin/env python3
"""The service's pages in headless Chromium, on two scans of one computer made up for the test
(the main edition's, then the portable edition's after a driver update, a device gone and one
added): each report's counts, its problem rows with their meaning, the marks, that the filter
box hides rows and the sort buttons order them, that markup in a device name runs nothing,
and that nothing reaches past the window at 1280 or 800 pixels; the list and the changes page
likewise. Then, with the sample driver catalog imported, a third computer's report: its count of
better drivers, and that the chip for them leaves just those rows. Last, with Microsoft's driver
samples imported too, the driver catalog's own pages (its list, a package, an ID's drivers
ranked) at 1280 and 390 pixels (a phone), and a fourth computer's report whose device has a base
driver and two extension packages there, listed beside its verdict: that their main table or
sections show, and that nothing reaches past the window. Screenshots of each page go to
SCREENSHOT_DIR (default: a new temporary folder).

    /usr/bin/python3 service/tests/report_pages_chromium.py [SCREENSHOT_DIR]

Exit status 0: as expected; 1: differences, listed; 77: skipped, no Chromium on this machine.
"""

import hashlib
import json
import os
import sys
import tempfile
import threading
import urllib.parse
import urllib.request

from quillborne_service import server

import catalog_scan
import chromium_pipe
import report_browser
from report_samples import FIRST, SCRIPT_NAME, changed_devices, main_scan, portable_scan

HERE = os.path.dirname(os.path.abspath(__file__))

HWID = "0A-1B-2C-3D-4E-5F"
WIDTHS = [1280, 800]
OLD = ["Generic USB Hub", "Generic USB Hub", "Samsung SSD 970 EVO Plus 1TB",
       "Standard VGA Graphics Adapter"]
WANT = {
    "/scans/1": {
        "counts": {"devices": 8, "with_driver": 7, "without_driver": 1, "problem": 3, "old": 5,
                   "processes": 1},
        "problems": [("Standard VGA Graphics Adapter", "43"), ("Mystery Controller", "99"),
                     (SCRIPT_NAME, "28")],
        "no_driver": [SCRIPT_NAME], "old": OLD + ["Intel(R) Ethernet Connection"],
        # only the class's name holds "diskdrive"
        "filter": ["Samsung SSD 970 EVO Plus 1TB"]},
    "/scans/2": {
        "counts": {"devices": 8, "with_driver": 8, "without_driver": 0, "problem": 2, "old": 5,
                   "processes": 3},
        "problems": [("Standard VGA Graphics Adapter", "43"), ("Mystery Controller", "99")],
        "no_driver": [], "old": OLD + ["Office Printer"],
        # every word, anywhere in the row: the USB class keeps its hubs, not its third device
        "filter": OLD + ["Office Printer"]},
}
CATALOG_PAGE = {"path": "/scans/3", "widths": WIDTHS, "chip": "better", "filter": "quillborne"}
CATALOG_WANT = {
    "counts": {"devices": 4, "with_driver": 3, "without_driver": 1, "problem": 1, "old": 1,
               "better_available": 2, "processes": 1},
    "problems": [(catalog_scan.BARE, "28")], "no_driver": [catalog_scan.BARE],
    "old": [catalog_scan.HUB],
    "filter": [catalog_scan.BARE, catalog_scan.DRIVEN, catalog_scan.HOSTILE]}
DRIVER_SAMPLES = os.path.join(HERE, "driver_samples")
with open(os.path.join(HERE, "browser", "page_layout.js"), encoding="utf-8") as _script:
    LAYOUT_SCRIPT = _script.read()
CATALOG_WIDTHS = [1280, 390]


def sample_digest(name: str) -> str:
    with open(os.path.join(DRIVER_SAMPLES, name), "rb") as handle:
        return hashlib.sha256(handle.read()).hexdigest()


# The catalog's pages, each with what must show at every width (CSS selector: how many).
CATALOG_PAGES = [
    {"path": "/catalog", "widths": CATALOG_WIDTHS,
     "want": {"#packages tr.row": 50, "form.catalog-filter input[name=q]": 1,
              "nav.pager": 1}},
    {"path": "/catalog/packages/" + sample_digest("smartcrd_pscr_pscr.inf"),
     "widths": CATALOG_WIDTHS,
     "want": {"#version-facts": 1, ".models-section": 4, "table.lines tr.row": 4}},
    {"path": "/catalog/ids/USB%5CVID_0547%26PID_1002?system=win10-22h2-x64",
     "widths": CATALOG_WIDTHS,
     "want": {"#base tr.row": 5, "#not-taken tr.row": 3, "#related li": 1}},
    # A report whose device has a base driver and extension packages in the samples: the
    # extensions are listed in the row's catalog cell, beside its one verdict.
    {"path": "/scans/4", "widths": WIDTHS,
     "want": {"tr.row td.best .verdict": 1, "tr.row td.best .catalog-inf a": 1,
              "tr.row td.best ul.extensions li.extension": 2}},
]
PAGES = [
    {"path": "/scans/1", "widths": WIDTHS, "filter": "diskdrive",
     "sort": ["Age", "Device", "Problem"]},
    {"path": "/scans/2", "widths": WIDTHS, "filter": "MICROSOFT 2006"},
    {"path": "/scans", "widths": WIDTHS},
    {"path": "/scans/2/changes", "widths": WIDTHS},
]


def post(base: str, fields: dict):
    body = urllib.parse.urlencode(list(fields.items()), encoding="latin-1").encode("ascii")
    request = urllib.request.Request(base + "/scan/desktop.php?scanid=S", data=body)
    urllib.request.urlopen(request, timeout=30).read()


def expect(problems, what, got, want):
    if got != want:
        problems.append("%s: got %r, want %r" % (what, got, want))


def check(results: list) -> list:
    problems = []
    report_main, report_portable, listing, changes = results
    for page in (report_main, report_portable):
        report_browser.check_report(problems, page, WANT[page["path"]])
    report_browser.check_sorted(problems, report_main)
    expect(problems, "the first report's link to changes", report_main["facts"]["changesLink"],
           None)
    expect(problems, "the second report's link to changes",
           report_portable["facts"]["changesLink"], "/scans/2/changes")
    for page in (listing, changes):
        if "error" in page:
            problems.append("%s: %s" % (page["path"], page["error"]))
            continue
        report_browser.check_layout(problems, page)
    expect(problems, "listed scans: number, edition, devices",
           [[row[0], row[2], row[5]] for row in listing["facts"]["tables"]["scans"]],
           [["2", "Portable edition", "8"], ["1", "Main edition", "8"]])
    tables = changes["facts"]["tables"]
    expect(problems, "devices added", [r[0].split(" ROOT")[0] for r in tables["added"]],
           ["Office Printer"])
    expect(problems, "devices removed", [r[0].startswith(SCRIPT_NAME) for r in tables["removed"]],
           [True])
    expect(problems, "drivers changed", [r[-3:] for r in tables["changed"]],
           [["Version", "12.15.22.6", "12.19.1.37"], ["Date", "3-11-2016", "5-2-2024"],
            ["Provider", "Intel", "Intel Corp"]])
    return problems


def check_catalog(page: dict) -> list:
    """The report with a catalog: as any report, and its chip leaves the better drivers."""
    problems = []
    report_browser.check_report(problems, page, CATALOG_WANT)
    chip = page.get("chip", {})
    expect(problems, "rows the chip leaves", sorted(chip.get("shown", [])),
           sorted([catalog_scan.BARE, catalog_scan.DRIVEN]))
    expect(problems, "the chip pressed", chip.get("pressed"), "true")
    expect(problems, "rows after releasing the chip", chip.get("shownAfterRelease"),
           CATALOG_WANT["counts"]["devices"])
    return problems


def with_catalog(base: str, db: str) -> dict:
    """The report of a computer the sample catalog knows, once the catalog is imported."""
    catalog_scan.import_samples(db)
    post(base, main_scan(catalog_scan.DEVICES, catalog_scan.HWID))
    return report_browser.probe(base, [CATALOG_PAGE])[0]


def catalog_pages(base: str, db: str, folder: str) -> tuple:
    """The catalog's pages, once the driver samples are imported beside the sample catalog:
    (each page's path and layout at each width, the screenshots saved). They are laid out at
    the width itself over the DevTools pipe: a browser window is at least 500 px wide."""
    catalog_scan.import_samples(db, DRIVER_SAMPLES, problems_allowed=True)
    post(base, main_scan(catalog_scan.FX2_DEVICES, "QB-FX2-PC"))  # scan 4
    results, saved = [], []
    with chromium_pipe.Chromium() as browser:
        for page in CATALOG_PAGES:
            result = {"path": page["path"], "layout": []}
            for width in page["widths"]:
                browser.open(base + page["path"], width)
                layout = browser.evaluate(LAYOUT_SCRIPT.replace(
                    "SELECTORS", json.dumps(list(page["want"]))))
                result["layout"].append(dict(layout, width=width))
                path = os.path.join(folder, "%s-%d.png" % (shot_name(page["path"]), width))
                browser.screenshot(path, width, min(max(layout["height"], 600), 8000))
                saved.append(path)
            results.append(result)
    return results, saved


def check_catalog_pages(results: list) -> list:
    problems = []
    for page, want in zip(results, CATALOG_PAGES):
        report_browser.check_layout(problems, page)
        for layout in page["layout"]:
            where = "%s at %d px" % (page["path"], layout["width"])
            expect(problems, where + ": the window's width", layout["innerWidth"],
                   layout["width"])
            expect(problems, where + ": shown", layout["counted"], want["want"])
    return problems


def shot_name(path: str) -> str:
    """A page's screenshot's name: its path's words (an ID's or a digest's cut short)."""
    name = path.partition("?")[0].strip("/").replace("/", "-").replace("%", "")
    return name[:60]


def screenshots(base: str, results: list, folder: str) -> list:
    """The reports at each width, the list and the changes at the first; each as tall as the
    page is there."""
    saved = []
    for page in results:
        name = page["path"].strip("/").replace("/", "-")
        layouts = page.get("layout", [])
        for layout in layouts if page["path"] in WANT or "chip" in page else layouts[:1]:
            path = os.path.join(folder, "%s-%d.png" % (name, layout["width"]))
            height = min(max(layout["height"], 600), 8000)
            report_browser.screenshot(base + page["path"], path, layout["width"], height)
            saved.append(path)
    return saved


def main(argv):
    if report_browser.chromium() is None:
        print("SKIPPED: no Chromium on this machine")
        return 77
    folder = argv[1] if len(argv) > 1 else tempfile.mkdtemp(prefix="qb-report-shots.")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        db = os.path.join(work, "scans.sqlite")
        service = server.serve(0, db)
        threading.Thread(target=service.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % service.server_address[1]
        try:
            post(base, main_scan(FIRST, HWID))
            post(base, portable_scan(changed_devices(FIRST), HWID))
            results = report_browser.probe(base, PAGES)
            problems = check(results)
            saved = screenshots(base, results, folder)
            catalog_page = with_catalog(base, db)
            problems += check_catalog(catalog_page)
            saved += screenshots(base, [catalog_page], folder)
            results.append(catalog_page)
            browsed, shots = catalog_pages(base, db, folder)
            problems += check_catalog_pages(browsed)
            saved += shots
            results += browsed
        finally:
            service.shutdown()
            service.server_close()
    print("Screenshots:")
    for path in saved:
        print("  " + path)
    if problems:
        print("\n".join(["FAIL:"] + problems))
        return 1
    print("PASS: %d pages checked, the reports at %s px, the catalog's at %s px" % (
        len(results), " and ".join(map(str, WIDTHS)), " and ".join(map(str, CATALOG_WIDTHS))))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except report_browser.BrowserError as error:
        print("FAIL: %s" % error)
        sys.exit(1)
    except json.JSONDecodeError as error:
        print("FAIL: unreadable result from the harness: %s" % error)
        sys.exit(1)
