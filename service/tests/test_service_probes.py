"""The service under the probes of a review, one table row each: what is sent, the status it
must get, and after it the service still answering and every scan kept as it was. Then the
service's own promises: each scan decoded once, no view writes, nothing private for another
site, a failing view answered and logged in one line, and memory within ten times the body."""

import base64
import collections
import json
import os
import signal
import sqlite3
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
from unittest import mock

from quillborne_service import server
from quillborne_service.db.database import Database
from quillborne_service.decoding import process as decode_worker
from quillborne_service.decoding import pc1
from quillborne_service.decoding import scan as scan_decoding
from quillborne_service.decoding.process import DecodeWorker
from quillborne_service.scans.store import ScanStore
from quillborne_service.web import rendering

from app_case import FORM, PORT, AppCase, form_body
from decode_shapes import traced_peak
from report_samples import FIRST, Sample, main_scan, portable_scan

HWID = "0A-1B-2C-3D-4E-5F"
EMAIL = "probe@example.com"
DIGITS = "9" * 5000  # past the 4,300 digits Python turns into a number
LIMIT = 4 * 1024 * 1024
FAR_DATE = Sample("Dated at the calendar's end", "System", "1.0", "Acme", "1-1-9999",
                  "ROOT\\FAR\\0000", "{4d36e97d-e325-11ce-bfc1-08002be10318}\\0099", "far.inf",
                  ("ROOT\\FAR",))
HUGE_CODE = Sample("Huge problem code", "System", "1.0", "Acme", "1-1-2020", "ROOT\\HUGE\\0000",
                   "", "huge.inf", ("ROOT\\HUGE",), problem=DIGITS)
HUGE_PROC = "\r\n4,a.exe,%s,C:\\a.exe,1,00FF,%s--VERSION--Co==Prod==1.0==1.0.0" % (DIGITS, DIGITS)


class Probes(AppCase):
    def setUp(self):
        super().setUp()
        self.kept = self.post(main_scan(FIRST, HWID, email=EMAIL, password="pw"), "KEPT")
        self.kept_json = self.json_of(self.kept)

    def post_then_get(self, fields, *paths):
        """Posts a scan, then asks each path (%d: its number); the last answer."""
        number = self.post(fields)
        for path in paths:
            response = self.get(path.replace("%d", str(number)))
        return response

    def hosted(self, host: str, path: str):
        return self.get(path, headers={"Host": host})

    def rows(self):
        k = self.kept
        return [
            # (probe, request, status, scans it adds)
            ("a driver dated 1-1-9999: its report",
             lambda: self.post_then_get(main_scan([FAR_DATE] + FIRST, HWID), "/scans/%d"),
             200, 1),
            ("... what changed since it and back",
             lambda: self.post_then_get(main_scan([FAR_DATE], HWID), "/scans/%d/changes",
                                        "/scans/%d/changes/" + str(k)), 200, 1),
            ("5,000 digits as a problem code, a memory and a size",
             lambda: self.post_then_get(main_scan([HUGE_CODE], HWID, proc=pc1.encrypt(
                 HUGE_PROC.encode())), "/scans/%d"), 200, 1),
            ("5,000 digits as a scan number", lambda: self.get("/scans/" + DIGITS), 404, 0),
            ("... as its JSON", lambda: self.get("/scans/%s.json" % DIGITS), 404, 0),
            ("... as a page of the list", lambda: self.get("/scans?page=" + DIGITS), 404, 0),
            ("... as the scan to compare with",
             lambda: self.get("/scans/%d/changes/%s" % (k, DIGITS)), 404, 0),
            ("a cipher text longer than the client sends", lambda: self.post_then_get(
                main_scan(FIRST, HWID, drivers="a" * (pc1.MAX_LETTERS + 2)), "/scans/%d"),
             200, 1),
            ("a body one byte over the limit",
             lambda: self.post_body(b"a=" + b"x" * (LIMIT - 1)), 413, 0),
            ("8 MiB of \"a&\"", lambda: self.post_body(b"a&" * (4 * 1024 * 1024)), 413, 0),
            ("the limit of \"a&\": too many fields",
             lambda: self.post_body(b"a&" * (LIMIT // 2)), 413, 0),
            ("101 fields", lambda: self.post_body(b"&".join([b"a=1"] * 101)), 413, 0),
            ("100 fields", lambda: self.post_body(b"&".join([b"a=1"] * 100)), 200, 1),
            ("Host: evil.example", lambda: self.hosted("evil.example", "/scans/%d.json" % k),
             400, 0),
            ("Host: evil.example with the service's port",
             lambda: self.hosted("evil.example:%d" % PORT, "/scans.json"), 400, 0),
            ("Host: 127.0.0.1 without the port", lambda: self.hosted("127.0.0.1", "/"), 400, 0),
            ("Host: 127.0.0.1 with another port",
             lambda: self.hosted("127.0.0.1:%d" % (PORT + 1), "/"), 400, 0),
            ("no Host", lambda: self.hosted("", "/"), 400, 0),
            ("Host: localhost with the port",
             lambda: self.hosted("localhost:%d" % PORT, "/scans/%d.json" % k), 200, 0),
            ("Host: [::1] with the port", lambda: self.hosted("[::1]:%d" % PORT, "/"), 200, 0),
            ("Host: LOCALHOST with the port", lambda: self.hosted("LOCALHOST:%d" % PORT, "/"),
             200, 0),
            ("PUT", lambda: self.request("PUT", "/scan/desktop.php"), 405, 0),
            ("DELETE", lambda: self.request("DELETE", "/scans/%d" % k), 405, 0),
            ("GET of the address pages post to", lambda: self.get("/scan/desktop.php"), 405, 0),
            ("a post without a length", lambda: self.request(
                "POST", "/scan/desktop.php", environ_overrides={"CONTENT_LENGTH": ""}), 411, 0),
        ]

    def test_each_probe_gets_its_status_and_the_service_keeps_everything(self):
        for probe, send, status, added in self.rows():
            with self.subTest(probe):
                before = self.scans()
                response = send()
                self.assertEqual(response.status_code, status, response.data[:300])
                self.assertEqual(response.content_type.split(";")[0],
                                 "application/json" if response.is_json else "text/html")
                # Still answering, nothing lost, nothing changed.
                self.assertEqual(self.get("/").status_code, 200)
                self.assertEqual(self.scans()[:len(before)], before)
                self.assertEqual(len(self.scans()), len(before) + added)
                self.assertEqual(self.json_of(self.kept), self.kept_json)

    def test_what_the_probes_show(self):
        far = self.post(main_scan([FAR_DATE], HWID))
        page = self.get("/scans/%d" % far).data.decode()
        self.assertIn("1-1-9999", page)
        self.assertIn("dated after the scan", page)
        huge = self.post(main_scan([HUGE_CODE], HWID, proc=pc1.encrypt(HUGE_PROC.encode())))
        page = self.get("/scans/%d" % huge).data.decode()
        self.assertIn("Code " + DIGITS, page)
        self.assertIn("A problem code the service does not know.", page)
        long_cipher = self.post(main_scan(FIRST, HWID, drivers="a" * (pc1.MAX_LETTERS + 2)))
        self.assertIn("drivers could not be decoded: %d cipher letters: longer than any"
                      " enciphered text" % (pc1.MAX_LETTERS + 2),
                      self.get("/scans/%d" % long_cipher).data.decode())
        refused = self.hosted("evil.example", "/scans/%d.json" % self.kept).data
        self.assertNotIn(EMAIL.encode(), refused)
        self.assertNotIn(HWID.encode(), refused)

    def test_405_names_the_methods_allowed(self):
        cases = [("PUT", "/scan/desktop.php", {"POST", "OPTIONS"}),
                 ("GET", "/scan/desktop.php", {"POST", "OPTIONS"}),
                 ("DELETE", "/scans/1", {"GET", "HEAD", "OPTIONS"}),
                 ("POST", "/scans", {"GET", "HEAD", "OPTIONS"})]
        for method, path, allowed in cases:
            with self.subTest(method=method, path=path):
                response = self.request(method, path)
                self.assertEqual(response.status_code, 405)
                self.assertEqual(set(response.headers["Allow"].split(", ")), allowed)

    def test_every_answer_forbids_other_sites_and_sniffing(self):
        for path in ["/", "/scans", "/scans/%d" % self.kept, "/scans/%d.json" % self.kept,
                     "/static/report.js", "/images/logo.jpg", "/scan/auto_submit.js",
                     "/nothing", "/scans/999"]:
            with self.subTest(path):
                headers = self.get(path).headers
                self.assertEqual(headers["Content-Security-Policy"],
                                 "default-src 'self'; frame-ancestors 'none'")
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
        for response in (self.request("PUT", "/"), self.get("/", headers={"Host": "x"}),
                         self.post_body(b"a&" * 200)):
            self.assertEqual(response.headers["X-Content-Type-Options"], "nosniff")

    def test_scan_ids_of_digits_and_blanks_have_an_address_of_their_own(self):
        spaced = self.post(portable_scan(FIRST, HWID), "a b/c")
        digits = self.post(portable_scan(FIRST, HWID), str(self.kept))  # "1", like scan 1
        cases = [("/scan-ids/" + urllib.parse.quote("a b/c"), spaced),
                 ("/scan-ids/%d" % self.kept, digits), ("/scan-ids/KEPT", self.kept)]
        for path, number in cases:
            with self.subTest(path):
                response = self.get(path)
                self.assertEqual(response.status_code, 303)
                self.assertEqual(urllib.parse.urlsplit(response.headers["Location"]).path,
                                 "/scans/%d" % number)
        # A number is still the scan of that number; a scan id, the latest posted with it.
        self.assertEqual(self.json_of(self.kept)["scanid"], "KEPT")
        self.assertEqual(json.loads(self.get("/scans/KEPT.json").data)["id"], self.kept)
        self.assertEqual(self.get("/scan-ids/nothing").status_code, 404)


class FailingView(AppCase):
    def test_a_view_that_fails_gets_a_short_page_and_one_log_line(self):
        number = self.post(portable_scan(FIRST, HWID))
        with mock.patch.object(rendering, "scan_page", side_effect=RuntimeError("boom")):
            with self.assertLogs("quillborne.service", "ERROR") as logged:
                response = self.get("/scans/%d" % number)
        self.assertEqual(response.status_code, 500)
        self.assertIn(b"Internal error", response.data)
        self.assertNotIn(b"boom", response.data)
        self.assertNotIn(b"Traceback", response.data)
        [line] = logged.output
        self.assertIn("RuntimeError", line)
        self.assertIn("/scans/%d" % number, line)
        self.assertNotIn("\n", line)
        self.assertEqual(self.get("/scans/%d" % number).status_code, 200)


class DecodedOnceViewsOnlyRead(AppCase):
    def test_each_scan_is_decoded_once_however_often_it_is_read(self):
        real = DecodeWorker.decode
        calls = []

        def counted(worker, fields_text):
            calls.append(1)
            return real(worker, fields_text)

        with mock.patch.object(DecodeWorker, "decode", counted):
            first = self.post(main_scan(FIRST, HWID))
            second = self.post(portable_scan(FIRST, HWID))
            for _ in range(3):
                for path in ("/scans/%d" % first, "/scans/%d.json" % first,
                             "/scans/%d/changes" % second, "/scans/%d/changes/%d" % (first, second),
                             "/scans", "/scans/%d" % second):
                    self.assertEqual(self.get(path).status_code, 200, path)
        self.assertEqual(len(calls), 2)

    def test_each_page_is_rendered_once_while_kept(self):
        first = self.post(main_scan(FIRST, HWID))
        second = self.post(portable_scan(FIRST, HWID))
        with mock.patch.object(rendering, "scan_page",
                               wraps=rendering.scan_page) as report, \
                mock.patch.object(rendering, "changes_page",
                                  wraps=rendering.changes_page) as changes:
            for _ in range(3):
                for path in ("/scans/%d" % first, "/scans/%d" % second,
                             "/scans/%d/changes" % second,
                             "/scans/%d/changes/%d" % (first, second)):
                    self.assertEqual(self.get(path).status_code, 200, path)
        self.assertEqual((report.call_count, changes.call_count), (2, 2))

    def test_no_view_writes_to_the_database(self):
        first = self.post(main_scan(FIRST, HWID))
        second = self.post(portable_scan(FIRST, HWID))
        self.assertEqual(self.get("/scans/%d" % second).status_code, 200)  # both decoded now
        watcher = sqlite3.connect(self.db)
        self.addCleanup(watcher.close)
        version = watcher.execute("PRAGMA data_version").fetchone()[0]
        for path in ("/scans/%d" % first, "/scans/%d.json" % second, "/scans/%d/changes" % second,
                     "/scans", "/scans.json", "/scan-ids/S", "/scans/999", "/"):
            self.get(path)
        self.assertEqual(watcher.execute("PRAGMA data_version").fetchone()[0], version)


class Passwords(AppCase):
    def test_the_json_says_only_whether_there_is_one(self):
        cases = [(main_scan(FIRST, HWID, password="S3cret"), True),
                 (portable_scan(FIRST, HWID), True), (main_scan(FIRST, HWID, password=""), False)]
        for fields, present in cases:
            with self.subTest(present=present):
                response = self.get("/scans/%d.json" % self.post(fields))
                scan = json.loads(response.data)
                self.assertNotIn("password", scan["raw"])
                self.assertNotIn("password", scan["decoded"])
                self.assertEqual(scan["decoded"]["password_present"], present)
                self.assertEqual(dict(scan["raw_pairs"])["password"], None)
                if present:
                    self.assertNotIn(fields["password"].encode(), response.data)


class PasswordsShownForTheEndToEndTests(AppCase):
    config = {"SHOW_PASSWORDS": True}

    def test_the_json_as_posted(self):
        fields = main_scan(FIRST, HWID, password="S3cret")
        scan = self.json_of(self.post(fields))
        self.assertEqual(scan["raw"]["password"], "S3cret")
        self.assertEqual(scan["raw_pairs"], [list(pair) for pair in fields.items()])
        self.assertNotIn("password_present", scan["decoded"])


def near_the_limit(make, unit: str) -> bytes:
    """make(unit * n) for an n whose body is within 1% under the limit (a body grows about
    evenly with n)."""
    base, per_unit = len(make("")), len(make(unit * 1000)) / 1000
    n = int((LIMIT - base) / per_unit)
    body = make(unit * n)
    while len(body) > LIMIT:
        n = int(n * 0.995)
        body = make(unit * n)
    return body


def portable_drivers(report: str) -> bytes:
    # The client's Base64 of a text of ASCII, written faster.
    drivers = base64.b64encode(report.encode("ascii")).decode("ascii")
    return form_body([("version", "4.2.5.001"), ("drivers", drivers)])


class Memory(AppCase):
    def test_a_body_at_the_limit_takes_at_most_ten_times_its_size_to_store_and_decode(self):
        """The service stores the body and the decoding process decodes it: each of the two
        processes within ten times the body."""
        cases = [
            ("tiny lines", lambda: near_the_limit(portable_drivers, "\r\nab")),
            ("devices of tiny fields", lambda: near_the_limit(portable_drivers,
                                                       "\r\ndriver_1=" + "ab[;]" * 20)),
            ("a plain report of escapes", lambda: near_the_limit(lambda r: form_body(
                [("version", "6.0"), ("setup_api_log", "driverlength=1=2=ab"), ("drivers", r)]),
                "\r\ndriver_1=a[;]&[;]=")),
        ]
        store = self.app.extensions["scans"].store
        for shape, make in cases:
            with self.subTest(shape):
                body = make()
                self.assertGreater(len(body), 0.99 * LIMIT)
                service_peak = traced_peak(lambda: self.stored_and_decoded(body))
                number = self.scans()[-1]["id"]
                fields_text = store.fields_text(number)
                decoding_peak = traced_peak(lambda: scan_decoding.decode_stored(fields_text))
                for part, peak in (("service", service_peak), ("decoding", decoding_peak)):
                    self.assertLess(peak, 10 * len(body),
                                    "%s: %.1f times" % (part, peak / len(body)))
                self.assertEqual(self.get("/scans/%d" % number).status_code, 200)

    def stored_and_decoded(self, body: bytes):
        self.assertEqual(self.post_body(body).status_code, 200)
        number = self.scans()[-1]["id"]
        self.assertTrue(self.app.extensions["scans"].writer.complete([number], 120))




class HeldDecoding:
    """The decoding process held back: every scan's decoding waits until release() (or the
    test's end)."""

    def __init__(self, case: unittest.TestCase):
        self.gate = threading.Event()
        self.started = threading.Event()  # a decoding is being held
        real = DecodeWorker.decode

        def held(worker, fields_text):
            self.started.set()
            self.gate.wait(120)
            return real(worker, fields_text)

        patcher = mock.patch.object(DecodeWorker, "decode", held)
        patcher.start()
        case.addCleanup(patcher.stop)
        case.addCleanup(self.release)

    def release(self):
        self.gate.set()


class RealServer(unittest.TestCase):
    """The service on a real socket and a free port, its threads and connections as served."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.db = os.path.join(folder.name, "scans.sqlite")

    def start(self):
        self.server = server.serve(0, self.db)
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)

    def open(self, path: str, data: bytes = None, timeout: float = 10):
        """(status, headers, body) of a request, whatever its status."""
        try:
            with urllib.request.urlopen(self.base + path, data, timeout=timeout) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            with error:
                return error.code, error.headers, error.read()

    def post(self, fields, scanid: str = "S") -> int:
        status, _, _ = self.open("/scan/desktop.php?scanid=" + scanid, form_body(fields))
        self.assertEqual(status, 200)
        return json.loads(self.open("/scans.json")[2])[-1]["id"]


class ReadersOfAScanBeingDecoded(RealServer):
    readers = 40  # five times the server's threads

    def test_hold_no_thread_and_are_told_to_come_back(self):
        self.start()
        kept = self.post(main_scan(FIRST, HWID))
        self.assertEqual(self.open("/scans/%d" % kept)[0], 200)  # decoded, its page kept
        self.held = HeldDecoding(self)
        slow = self.post(portable_scan(FIRST, HWID))
        answers = {}

        paths = ["/scans/%d.json" % slow, "/scans/%d/changes/%d" % (slow, kept),
                 "/scans/%d" % slow, "/scans/%d" % slow]

        def read(n):
            path = paths[n % len(paths)]
            try:
                answers[n] = (path,) + self.open(path, timeout=60)
            except OSError as error:  # the server stopped at the test's end
                answers[n] = (path, repr(error), {}, b"")

        readers = [threading.Thread(target=read, args=(n,)) for n in range(self.readers)]
        for reader in readers:
            reader.start()
        time.sleep(0.3)  # the readers have all asked
        # Answered while the scan's decoding is still held back: no reader holds a thread.
        try:
            self.assertEqual(self.open("/scans/%d" % kept)[0], 200)
            self.assertEqual(self.post(portable_scan(FIRST, HWID), "SMALL"), slow + 1)
        except TimeoutError:
            self.fail("a kept page or a post unanswered in 10 s while %d readers wait for a"
                      " scan being decoded" % self.readers)
        for reader in readers:
            reader.join(10)
        self.assertEqual(len(answers), self.readers, "readers still waiting")
        for path, status, headers, body in answers.values():
            with self.subTest(path):
                self.assertEqual(status, 503)
                self.assertGreater(int(headers["Retry-After"]), 0)
                if path.endswith(".json"):
                    self.assertEqual(headers.get_content_type(), "application/json")
                    self.assertEqual(json.loads(body)["being_decoded"], slow)
                else:
                    self.assertIn(b"Scan %d is being read" % slow, body)
                    self.assertIn(b'<meta http-equiv="refresh" content="2">', body)
                    self.assertNotIn(b"<script>", body)  # refreshed without script
        listed = self.open("/scans")
        self.assertEqual(listed[0], 200)
        self.assertIn(b"being decoded", listed[2])
        # Once decoded, the page and its JSON come as always.
        self.held.release()
        self.assertTrue(self.server.app.extensions["scans"].writer.complete([slow], 60))
        self.assertEqual(self.open("/scans/%d" % slow)[0], 200)
        self.assertEqual(self.open("/scans/%d.json" % slow)[0], 200)



def ready_numbers(path: str) -> list:
    """The scans decoded and summarised, as the file holds them now."""
    with sqlite3.connect(path) as db:
        rows = db.execute("SELECT id FROM scans WHERE decoded IS NOT NULL"
                          " AND devices IS NOT NULL ORDER BY id").fetchall()
    db.close()
    return [r[0] for r in rows]


def wait_until_ready(case: unittest.TestCase, path: str, numbers: list, seconds: float = 20):
    """Waits until the writer has these scans decoded, asking nothing of the service."""
    deadline = time.monotonic() + seconds
    while not set(numbers) <= set(ready_numbers(path)):
        if time.monotonic() > deadline:
            case.fail("not decoded in %d s without anyone asking: %s (decoded: %s)"
                      % (seconds, numbers, ready_numbers(path)))
        time.sleep(0.05)


class Backlog(AppCase):
    """Scans left undecoded by a service that stopped (or was killed) before their turn: a
    new service decodes them without anyone asking, oldest first, after what is asked."""
    left = 5
    config = {"DECODE_WAIT_SECONDS": 0}

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "scans.sqlite")
        database = Database(path)
        store = ScanStore(database)
        for n in range(self.left):
            fields = (main_scan if n % 2 else portable_scan)(FIRST, HWID)
            store.add("LEFT%d" % n, FORM, form_body(fields), list(fields.items()))
        database.close()
        self.config = dict(self.config, DATABASE=path)
        self.order = []
        real = ScanStore.set_decoded

        def recorded(store, number, decoded, summary):
            self.order.append(number)
            return real(store, number, decoded, summary)

        patcher = mock.patch.object(ScanStore, "set_decoded", recorded)
        patcher.start()
        self.addCleanup(patcher.stop)
        self.before_start()
        super().setUp()

    def before_start(self):
        pass

    def wait_until_ready(self, numbers: list):
        wait_until_ready(self, self.config["DATABASE"], numbers)


class BacklogDecodedAtStart(Backlog):
    def test_without_anyone_asking_oldest_first(self):
        self.wait_until_ready(list(range(1, self.left + 1)))
        self.assertEqual(self.order, list(range(1, self.left + 1)))
        self.assertEqual(self.get("/scans/%d" % self.left).status_code, 200)


class BacklogAfterWhatIsAsked(Backlog):
    def before_start(self):
        self.held = HeldDecoding(self)

    def test_new_posts_and_asked_scans_go_first_and_nothing_waits_meanwhile(self):
        self.assertTrue(self.held.started.wait(20), "the backlog was not started")
        # The oldest is being decoded, held back: the list and the pages answer meanwhile.
        listed = self.get("/scans")
        self.assertEqual(listed.status_code, 200)
        self.assertEqual(listed.data.count(b"being decoded"), self.left)
        report = self.get("/scans/4")
        self.assertEqual(report.status_code, 503)
        self.assertIn(b"Scan 4 is being read", report.data)
        self.assertEqual(self.get("/scans/4.json").status_code, 503)
        posted = self.post(portable_scan(FIRST, HWID))
        self.held.release()
        self.wait_until_ready(list(range(1, posted + 1)))
        self.assertEqual(self.order, [1, 4, posted, 2, 3, 5])
        self.assertNotIn(b"being decoded", self.get("/scans").data)


class DecodingProcessDied(AppCase):
    """A decoding process killed under a scan: the scan is read again without anyone asking;
    one that kills every process it is given is given up after the second, and the others go
    on."""

    def setUp(self):
        super().setUp()
        self.kills = collections.Counter()  # scan id -> processes killed under it
        self.killing = None
        real_decode, real_write = DecodeWorker.decode, decode_worker._write

        def decode(worker, fields_text):
            name = dict(json.loads(fields_text))["email"]
            if name == "POISON" or (name == "ONCE" and not self.kills[name]):
                self.kills[name] += 1
                self.killing = worker
            return real_decode(worker, fields_text)

        def write(stream, text):
            # Killed before it has the fields: it cannot have answered.
            worker, self.killing = self.killing, None
            if worker is not None:
                os.kill(worker._child.pid, signal.SIGKILL)
                worker._child.wait()
            return real_write(stream, text)

        for patcher in (mock.patch.object(DecodeWorker, "decode", decode),
                        mock.patch.object(decode_worker, "_write", write)):
            patcher.start()
            self.addCleanup(patcher.stop)

    def post_named(self, name: str) -> int:
        return self.post(portable_scan(FIRST, HWID, email=name))

    def test_is_read_again_and_one_that_always_kills_is_given_up(self):
        with self.assertLogs("quillborne.service", "ERROR"):
            once = self.post_named("ONCE")
            poison = self.post_named("POISON")
            fine = self.post_named("FINE")
            wait_until_ready(self, self.db, [once, fine])
            page = self.get("/scans/%d" % poison)  # waits for the writer's last try
        self.assertEqual(self.kills, {"ONCE": 1, "POISON": 2})
        self.assertNotIn(poison, ready_numbers(self.db))
        self.assertEqual(self.get("/scans/%d" % once).status_code, 200)
        self.assertEqual(page.status_code, 500)
        self.assertIn(b"could not be decoded", page.data)
        self.assertIn(b"could not be decoded", self.get("/scans").data)
        self.assertEqual(self.kills["POISON"], 2)  # asking again tries no third process


if __name__ == "__main__":
    unittest.main()
