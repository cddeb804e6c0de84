"""The pages as served: a scan's report, the list in pages, what changed, and the service's own
script and style. Pages are read as a tree, as a browser shows them."""

import json
import os
import sqlite3
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

from quillborne_service import server
from quillborne_service.db.database import Database
from quillborne_service.decoding import scan as scan_decoding
from quillborne_service.scans.store import ScanStore
from quillborne_service.web import rendering

import page_tree
from report_samples import (FIRST, LONG_ID, SCRIPT_NAME, changed_devices, main_scan,
                            portable_scan)

HWID = "0A-1B-2C-3D-4E-5F"
PASSWORD = "S3cret-never-shown"


class ServiceCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.db = os.path.join(self.dir.name, "scans.sqlite")

    def start(self):
        self.server = server.serve(0, self.db)
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        if hasattr(self, "server"):
            self.server.shutdown()
            self.server.server_close()
        self.dir.cleanup()

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=30) as r:
            return r.status, r.headers.get("Content-Type"), r.read()

    def page(self, path):
        status, content_type, body = self.get(path)
        self.assertEqual((status, content_type), (200, "text/html; charset=utf-8"))
        return page_tree.read(body)

    def status_of(self, path):
        try:
            return self.get(path)[0]
        except urllib.error.HTTPError as error:
            return error.code

    def post(self, fields: dict, scanid="S") -> int:
        # One character a posted byte, as the service stores them.
        body = urllib.parse.urlencode(list(fields.items()), encoding="latin-1").encode("ascii")
        request = urllib.request.Request(
            self.base + "/scan/desktop.php?scanid=" + scanid, data=body,
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=30) as r:
            r.read()
        number = json.loads(self.get("/scans.json")[2])[-1]["id"]
        # Decoded before the test reads it: the list shows a scan being decoded as such.
        self.assertTrue(self.server.app.extensions["scans"].writer.complete([number], 60))
        return number


def rows(table) -> list:
    return [r for r in table.find_all("tr") if "row" in r.classes]


class ScanReport(ServiceCase):
    def setUp(self):
        super().setUp()
        self.start()
        self.main = self.post(main_scan(FIRST, HWID, password=PASSWORD, email="ann@example.com"))
        self.portable = self.post(portable_scan(changed_devices(FIRST), HWID))

    def test_header_counts_and_no_password(self):
        status, _, body = self.get("/scans/%d" % self.main)
        page = page_tree.read(body)
        self.assertEqual([page.find(id=k).text() for k in ("edition", "version", "hwid", "email")],
                         ["Main edition", "6.0", HWID, "ann@example.com"])
        self.assertIn("OptiPlex 7040", page.find("table", "computer").text())
        counts = {li.attrs["data-count"]: li.find("b").text()
                  for li in page.find("ul", "counts").find_all("li")}
        self.assertEqual(counts, {"devices": "8", "with_driver": "7", "without_driver": "1",
                                  "problem": "3", "old": "5", "processes": "1"})
        self.assertNotIn(PASSWORD.encode(), body)

    def test_device_rows_troubled_first_with_meanings_and_marks(self):
        page = self.page("/scans/%d" % self.main)
        groups = page.find("table", id="devices").find_all("tbody")
        self.assertEqual([g.attrs["data-class"] for g in groups],
                         ["Display", "System", "(no class)", "DiskDrive", "Net", "USB"])
        problem_rows = [(r.find("span", "name").text(), r.find(cls="code").text(),
                         r.find(cls="meaning").text())
                        for r in rows(page) if "problem" in r.classes]
        self.assertEqual(problem_rows, [
            ("Standard VGA Graphics Adapter", "Code 43",
             "Windows has stopped this device because it has reported problems."),
            ("Mystery Controller", "Code 99", "A problem code the service does not know."),
            (" ".join(SCRIPT_NAME.split()), "Code 28",
             "The drivers for this device are not installed.")])
        # in each class the troubled devices come first
        for group in groups:
            flags = ["problem" in r.classes for r in rows(group)]
            self.assertEqual(flags, sorted(flags, reverse=True), group.attrs["data-class"])
        no_driver = [r for r in rows(page) if "no-driver" in r.classes]
        self.assertEqual(len(no_driver), 1)
        self.assertIn("no driver", no_driver[0].text())
        old = [r.find("span", "name").text() for r in rows(page) if "old" in r.classes]
        self.assertEqual(sorted(old), ["Generic USB Hub", "Generic USB Hub",
                                       "Intel(R) Ethernet Connection",
                                       "Samsung SSD 970 EVO Plus 1TB",
                                       "Standard VGA Graphics Adapter"])
        for r in rows(page):
            self.assertEqual("old" in r.classes, "over 5 years" in r.text())
        # the long identifier is there whole, to wrap
        self.assertIn(LONG_ID, [s.text() for s in page.find_all("span", "id")])

    def test_markup_in_a_device_name_is_text(self):
        _, _, body = self.get("/scans/%d" % self.main)
        page = page_tree.read(body)
        names = [s for s in page.find_all("span", "name") if "qbInjected" in s.text()]
        self.assertEqual(len(names), 1)
        self.assertEqual(names[0].text(), " ".join(SCRIPT_NAME.split()))
        self.assertEqual([s.attrs.get("src") for s in page.find_all("script")],
                         ["/static/report.js"])
        self.assertNotIn(b"<b>reader", body)

    def test_pages_load_nothing_from_elsewhere(self):
        for path in ("/scans/%d" % self.main, "/scans/%d" % self.portable, "/scans",
                     "/scans/%d/changes" % self.portable, "/"):
            with self.subTest(path):
                page = self.page(path)
                addresses = [n.attrs.get(a) for n in page.walk() for a in ("src", "href")
                             if n.attrs.get(a) is not None]
                self.assertTrue(addresses)
                self.assertEqual([a for a in addresses if not a.startswith("/")], [])

    def test_portable_report_shows_the_setup_log_tail_and_the_main_one_has_none(self):
        portable = self.page("/scans/%d" % self.portable)
        self.assertEqual(portable.find(id="setup-log-heading").text(), "Setup log tail (3 lines)")
        self.assertIn("Section end 2024/01/01", portable.find(id="setup-log").text())
        self.assertIsNone(self.page("/scans/%d" % self.main).find(id="setup-log"))

    def test_processes_with_digest_size_and_version(self):
        page = self.page("/scans/%d" % self.portable)
        table = page.find("table", id="processes")
        cells = [[td.text() for td in r.find_all("td")] for r in rows(table)]
        self.assertEqual(cells[1], ["1234", "note,pad.exe C:\\Tools\\a,b\\note,pad.exe 37 modules",
                                    "10.0 MiB", "0123456789ABCDEF0123456789ABCDEF",
                                    "200.0 KiB", "1.0.0.1 product 1.0 Co: Note"])

    def test_the_report_links_to_what_changed_when_the_computer_was_scanned_before(self):
        other = self.post(main_scan(FIRST, "FF-FF-FF-FF-FF-FF"))
        cases = [(self.main, None), (self.portable, "/scans/%d/changes" % self.portable),
                 (other, None)]
        for number, link in cases:
            with self.subTest(number):
                page = self.page("/scans/%d" % number)
                found = page.find("a", id="changes-link")
                self.assertEqual(found.attrs["href"] if found else None, link)
                self.assertEqual(page.find(id="first-scan") is None, link is not None)

    def test_json_stays_as_it_was_but_for_the_password(self):
        scan = json.loads(self.get("/scans/%d.json" % self.main)[2])
        self.assertEqual(sorted(scan), ["content_type", "decoded", "id", "raw", "raw_pairs",
                                        "received", "scanid"])
        self.assertEqual((scan["raw"].get("password"), scan["decoded"]["password_present"]),
                         (None, True))
        self.assertIn(["password", None], scan["raw_pairs"])
        _, _, body = self.get("/scans/%d.json" % self.portable)
        self.assertEqual(json.loads(body)["decoded"]["password_present"], True)
        self.assertNotIn(b"5F4DCC3B5AA765D61D8327DEB882CF99", body)


class Changes(ServiceCase):
    def setUp(self):
        super().setUp()
        self.start()
        self.first = self.post(main_scan(FIRST, HWID))
        self.elsewhere = self.post(main_scan([], "11-11-11-11-11-11"))
        self.second = self.post(portable_scan(changed_devices(FIRST), HWID))

    def tables(self, path) -> dict:
        page = self.page(path)
        found = {}
        for key in ("added", "removed", "changed"):
            table = page.find("table", id=key)
            found[key] = [[td.text() for td in r.find_all("td")] for r in rows(table)] \
                if table else []
        found["counts"] = [li.find("b").text() for li in page.find("ul", "counts").find_all("li")]
        found["lead"] = page.find("p", "lead").text()
        return found

    def test_since_the_same_computers_scan_before(self):
        got = self.tables("/scans/%d/changes" % self.second)
        self.assertIn("From scan %d" % self.first, got["lead"])
        self.assertIn("to scan %d" % self.second, got["lead"])
        self.assertEqual(got["counts"], ["1", "1", "1"])
        self.assertEqual(got["added"], [["Office Printer ROOT\\PRINTER", "Printer",
                                         "6.1.7600.16385", "Microsoft", "6-21-2006"]])
        self.assertEqual([r[0] for r in got["removed"]],
                         [" ".join(SCRIPT_NAME.split()) + " USB\\VID_0BDA&PID_0129\\"
                          "20100201396000000 USB\\VID_0BDA&PID_0129"])
        self.assertEqual(got["changed"], [
            ["Intel(R) Ethernet Connection PCI\\VEN_8086&DEV_15B8&SUBSYS_06B91028", "Net",
             "Version", "12.15.22.6", "12.19.1.37"],
            ["Date", "3-11-2016", "5-2-2024"], ["Provider", "Intel", "Intel Corp"]])

    def test_any_two_scans_either_way(self):
        back = self.tables("/scans/%d/changes/%d" % (self.first, self.second))
        self.assertEqual(back["counts"], ["1", "1", "1"])
        self.assertEqual([r[0].split(" ")[0] for r in back["added"]],
                         ["<script>window.qbInjected=1</script>Card"])
        self.assertEqual(back["changed"][0][3:], ["12.19.1.37", "12.15.22.6"])
        same = self.page("/scans/%d/changes/%d" % (self.first, self.first))
        self.assertIsNotNone(same.find(id="no-changes"))
        other = self.page("/scans/%d/changes/%d" % (self.elsewhere, self.first))
        self.assertIn("different hardware identifiers", other.text())

    def test_scans_with_nothing_to_compare_are_not_found(self):
        for path in ("/scans/%d/changes" % self.first, "/scans/%d/changes" % self.elsewhere,
                     "/scans/99/changes", "/scans/%d/changes/99" % self.first,
                     "/scans/%d/changes/" % self.first, "/scans/%d/changes/1/2" % self.first):
            with self.subTest(path):
                self.assertEqual(self.status_of(path), 404)


class ScanList(ServiceCase):
    def fill(self, count: int):
        """Scans as the service stores them, summaries included, written in one go."""
        Database(self.db)
        fields = json.dumps(list(main_scan(FIRST[:1], HWID).items()))
        with sqlite3.connect(self.db) as db:
            db.executemany(
                "INSERT INTO scans (scanid, received, content_type, body, fields, edition,"
                " version, hwid, devices) VALUES (?, ?, '', x'', ?, ?, ?, ?, ?)",
                [("S%d" % n, "2026-12-%02dT10:00:00.000+00:00" % (1 + n % 28), fields,
                  "main" if n % 2 else "portable", "6.0" if n % 2 else "4.2.5.001",
                  "HW-%d" % (n % 7), n % 100) for n in range(1, count + 1)])

    def listed(self, path):
        page = self.page(path)
        table = page.find("table", id="scans")
        return page, [[td.text() for td in r.find_all("td")] for r in rows(table)] if table else []

    def test_thousands_of_scans_newest_first_fifty_a_page_without_decoding_any(self):
        self.fill(3000)
        self.start()
        decoded = []
        real_decode = scan_decoding.decode
        scan_decoding.decode = lambda raw: decoded.append(1) or real_decode(raw)
        self.addCleanup(setattr, scan_decoding, "decode", real_decode)
        started = time.monotonic()
        page, first = self.listed("/scans")
        _, last = self.listed("/scans?page=60")
        took = time.monotonic() - started
        self.assertEqual(decoded, [])
        self.assertLess(took, 5, "two pages of the list took %.1f s" % took)
        self.assertEqual(len(first), 50)
        self.assertEqual([r[0] for r in first[:3]], ["3000", "2999", "2998"])
        self.assertEqual(first[0], ["3000", "2026-12-05 10:00:00 UTC", "Portable edition",
                                    "4.2.5.001", "HW-4", "0"])
        self.assertEqual(first[1][2:], ["Main edition", "6.0", "HW-3", "99"])
        self.assertEqual([r[0] for r in last], [str(n) for n in range(50, 0, -1)])
        self.assertIn("3000 scans", page.find(id="scan-total").text())
        self.assertEqual([a.attrs["href"] for a in page.find("nav", "pager").find_all("a")],
                         ["/scans?page=2"])
        for bad in ("0", "61", "x", "-1", "1.5", "\u0662"):
            with self.subTest(page=bad):
                self.assertEqual(self.status_of("/scans?page=" + urllib.parse.quote(bad)), 404)

    def test_an_empty_list_and_a_posted_scan(self):
        self.start()
        page, listed = self.listed("/scans")
        self.assertEqual(listed, [])
        self.assertIn("0 scans", page.find(id="scan-total").text())
        self.post(portable_scan(FIRST, HWID))
        self.assertEqual(self.listed("/scans")[1][0][2:], ["Portable edition", "4.2.5.001", HWID,
                                                         "8"])

    def answered_once_decoded(self, path: str) -> int:
        """The status of a page asked again while it says its scans are being read (503)."""
        deadline = time.monotonic() + 30
        while self.status_of(path) == 503 and time.monotonic() < deadline:
            time.sleep(0.1)
        return self.status_of(path)

    def test_scans_kept_by_an_earlier_version_are_summarised_and_listed_meanwhile(self):
        later = portable_scan(changed_devices(FIRST), HWID)
        with sqlite3.connect(self.db) as db:  # the table as the service made it before
            db.execute("CREATE TABLE scans (id INTEGER PRIMARY KEY AUTOINCREMENT, scanid TEXT"
                       " NOT NULL, received TEXT NOT NULL, content_type TEXT NOT NULL, body BLOB"
                       " NOT NULL, fields TEXT NOT NULL)")
            for fields in [main_scan(FIRST, HWID)] + [later] * 51:
                db.execute("INSERT INTO scans (scanid, received, content_type, body, fields)"
                           " VALUES ('OLD', '2026-01-01T00:00:00.000+00:00', '', x'', ?)",
                           (json.dumps(list(fields.items())),))
        self.start()
        store = ScanStore(Database(self.db))
        # The list waits for none: a scan without a summary yet says it is being decoded.
        summarised = ["Portable edition", "4.2.5.001", HWID, "8"]
        for row in self.listed("/scans")[1]:
            self.assertIn(row[2:], (summarised, ["being decoded", "", "", ""]))
        # The search for the computer's earlier scan needs every scan before summarised.
        self.assertEqual(self.answered_once_decoded("/scans/52"), 200)
        self.assertEqual(store.unsummarised(), [])
        self.assertEqual([r[2:] for r in self.listed("/scans")[1]], [summarised] * 50)
        self.assertEqual(self.listed("/scans?page=2")[1][1][2:], ["Main edition", "6.0", HWID, "8"])
        # Decoded but not summarised, as a later version of the table kept them.
        with sqlite3.connect(self.db) as db:
            db.execute("UPDATE scans SET devices = NULL")
        self.assertEqual(self.answered_once_decoded("/scans/2/changes"), 200)
        self.assertEqual(self.answered_once_decoded("/scans/52"), 200)
        self.assertEqual(self.page("/scans/52").find("a", id="changes-link").attrs["href"],
                         "/scans/52/changes")
        self.assertEqual(store.unsummarised(), [])

class Sizes(unittest.TestCase):
    def test_byte_counts_as_read(self):
        cases = [("0", "0 bytes"), ("1", "1 byte"), ("1023", "1023 bytes"), ("1024", "1.0 KiB"),
                 ("204800", "200.0 KiB"), ("10485760", "10.0 MiB"),
                 (str(5 * 2 ** 40), "5120.0 GiB"), ("", ""), ("12x", "12x"), ("-5", "-5"),
                 ("\u0661", "\u0661"), ("9" * 5000, "9" * 5000)]
        for text, shown in cases:
            with self.subTest(text):
                self.assertEqual(rendering.size_text(text), shown)


class OwnFiles(ServiceCase):
    def test_script_and_style_are_served_and_nothing_else_from_their_folder(self):
        self.start()
        self.assertEqual(self.get("/static/report.js")[1], "application/javascript; charset=utf-8")
        self.assertIn(b"applyFilter", self.get("/static/report.js")[2])
        self.assertEqual(self.get("/static/report.css")[1], "text/css; charset=utf-8")
        for path in ("/static/logo.jpg", "/static/", "/static/../server.py",
                     "/static/%2e%2e/server.py", "/static/report.js/x"):
            with self.subTest(path):
                self.assertEqual(self.status_of(path), 404)


if __name__ == "__main__":
    unittest.main()
