"""The stand-in service under hostile posts: each is answered with a 4xx status or stored, the
server stays up, and a scan stored before is never lost or changed."""

import concurrent.futures
import json
import os
import socket
import tempfile
import threading
import unittest
import urllib.error
import urllib.parse
import urllib.request

from quillborne_service import server
from quillborne_service.decoding import pc1

POST_HEAD = "POST /scan/desktop.php?scanid=%s HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
FORM = "Content-Type: application/x-www-form-urlencoded\r\n"


def request(scanid: str, body: bytes, length=None, extra: str = "") -> bytes:
    """A raw POST; length None states the body's own length, "" states none. The Host's port
    is filled in when it is sent."""
    head = POST_HEAD % scanid + FORM + extra
    if length is None:
        length = len(body)
    if length != "":
        head += "Content-Length: %s\r\n" % length
    return (head + "Connection: close\r\n\r\n").encode("latin-1") + body


class HostileInputTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "port")
        # A small body limit, and a silent client dropped quickly here.
        self.server = server.serve(0, os.path.join(self.dir.name, "scans.sqlite"), port_file,
                                   {"MAX_CONTENT_LENGTH": 4096, "REQUEST_SECONDS": 2})
        self.port = self.server.server_address[1]
        self.base = "http://127.0.0.1:%d" % self.port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.kept = self.post_form("KEPT", [("version", "6.0"), ("email", "a@b.c"),
                                            ("drivers", pc1.encrypt(b"bios=B") + "\r\n")])

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def send_raw(self, data: bytes, close_write=True) -> int:
        """Sends the bytes and returns the status of the answer (0 when none came)."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=20) as s:
            s.sendall(data.replace(b"{port}", b"%d" % self.port, 1))
            if close_write:
                s.shutdown(socket.SHUT_WR)
            answer = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
        return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/") else 0

    def post_form(self, scanid, form) -> str:
        body = urllib.parse.urlencode(form).encode("ascii")
        self.assertEqual(self.send_raw(request(scanid, body)), 200)
        return self.json("/scans/%s.json" % scanid)

    def json(self, path):
        with urllib.request.urlopen(self.base + path, timeout=10) as r:
            return json.loads(r.read())

    def scan_count(self) -> int:
        return len(self.json("/scans.json"))

    def assert_kept_scan_intact(self):
        self.assertEqual(self.json("/scans/%d.json" % self.kept["id"]), self.kept)

    def test_hostile_posts_are_refused_or_stored_and_the_earlier_scan_stays(self):
        too_large = b"a=" + b"x" * 4095
        cases = [
            # (what, raw request, expected status, stored?)
            ("no length", request("N", b"a=1", length=""), 411, False),
            ("length not a number", request("N", b"a=1", length="abc"), 400, False),
            ("negative length", request("N", b"a=1", length="-5"), 400, False),
            ("superscript-digit length", request("N", b"a=1", length="\xb2"), 400, False),
            ("length past the limit", request("N", b"", length=10 ** 12), 413, False),
            ("body over the limit", request("N", too_large), 413, False),
            ("body cut short", request("N", b"version=6.0&drivers=abc", length=500), 400, False),
            ("body at the limit", request("L", b"a=" + b"x" * 4094), 200, True),
            ("malformed form", request("M", b"&&=&==a&b&c=1=2&%=%&version"), 200, True),
            ("invalid escapes", request("%G1%", b"email=%zz%4&password=%%%e9%&x%GG=1"), 200, True),
            ("not Base64, not cipher", request(
                "F", b"version=6.0&portable=1&hwid=xyz%21&drivers=QUJD*%0D%0A&proc=%FF%00"
                     b"&hw=&badhw=&setup_api_log=driverlength%3D9x&ie="), 200, True),
            ("bytes of every value", request("B", b"drivers=" + bytes(range(256))), 200, True),
            ("no form at all", request("E", b""), 200, True),
        ]
        for what, raw, status, stored in cases:
            with self.subTest(what):
                before = self.scan_count()
                self.assertEqual(self.send_raw(raw), status)
                self.assertEqual(self.scan_count(), before + (1 if stored else 0))
                if stored:
                    # the stored scan reads back, raw and as its page, however odd its fields
                    number = self.json("/scans.json")[-1]["id"]
                    self.assertEqual(self.json("/scans/%d.json" % number)["id"], number)
                    with urllib.request.urlopen(self.base + "/scans/%d" % number, timeout=10) as r:
                        self.assertEqual(r.status, 200)
                self.assert_kept_scan_intact()

    def test_a_client_that_stops_sending_is_dropped_and_nothing_stored(self):
        before = self.scan_count()
        status = self.send_raw(request("S", b"version=6.0", length=100), close_write=False)
        self.assertIn(status, (0, 400))
        self.assertEqual(self.scan_count(), before)
        self.assert_kept_scan_intact()

    def test_odd_scan_numbers_are_not_found(self):
        for key in ("99999999999999999999999", "\u00b2", "0", "-1", "%00", "1.json.json"):
            with self.subTest(key):
                with self.assertRaises(urllib.error.HTTPError) as caught:
                    self.json("/scans/" + urllib.parse.quote(key) + ".json")
                self.assertEqual(caught.exception.code, 404)
        self.assert_kept_scan_intact()

    def test_fifty_concurrent_posts_are_all_stored_whole(self):
        def post(n):
            form = [("version", "6.0"), ("email", "user%d@example.com" % n),
                    ("drivers", pc1.encrypt(("bios=%d" % n).encode()) + "\r\n")]
            body = urllib.parse.urlencode(form).encode("ascii")
            return self.send_raw(request("C%02d" % n, body))

        with concurrent.futures.ThreadPoolExecutor(max_workers=50) as pool:
            statuses = list(pool.map(post, range(50)))
        self.assertEqual(statuses, [200] * 50)
        for n in range(50):
            scan = self.json("/scans/C%02d.json" % n)
            self.assertEqual(scan["raw"]["email"], "user%d@example.com" % n)
            self.assertEqual(scan["decoded"]["report"], "bios=%d" % n)
        self.assertEqual(self.scan_count(), 51)
        self.assert_kept_scan_intact()

    def test_listens_on_loopback_only(self):
        self.assertEqual(self.server.server_address[0], "127.0.0.1")


if __name__ == "__main__":
    unittest.main()
