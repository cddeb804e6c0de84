import json
import os
import tempfile
import threading
import unittest
import urllib.parse
import urllib.request

from quillborne_service import server
from quillborne_service.decoding import pc1

import page_tree
from scan_samples import PORTABLE_COMPUTER, PORTABLE_HWID, portable_values, posted


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "port")
        self.server = server.serve(0, os.path.join(self.dir.name, "scans.sqlite"), port_file)
        with open(port_file) as f:
            self.base = "http://127.0.0.1:%d" % int(f.read())
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=10) as r:
            return r.status, r.headers.get("Content-Type"), r.read()

    def test_posted_scan_is_stored_raw_and_readable_decoded(self):
        report = "bios=B\r\nCSName=PC\r\ndriver_1=n[;]v[;]p[;]d[;]i[;]k[;]c[;]f[;]h[;]c[;]m[;]0[;]"
        form = [("version", "6.0"), ("action", "1"), ("portable", "1"),
                ("email", "x\"y&z</textarea>"), ("password", "p w+%"),
                ("hwid", pc1.encrypt(b"HW")), ("drivers", pc1.encrypt(report.encode()) + "\r\n"),
                ("hw", "[hw]\r\n"), ("badhw", "[badhw]\r\n"),
                ("setup_api_log", "driverlength=%d=%d\r\n" % (len(report), 2 * len(report))),
                ("proc", "\r\n"), ("ie", "[ie]\r\n")]
        body = urllib.parse.urlencode(form).encode("ascii")
        request = urllib.request.Request(
            self.base + "/scan/desktop.php?scanid=0123ABCD", data=body,
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=10) as r:
            answer = r.read().decode()
        self.assertIn("Scan received", answer)
        self.assertIn("/scans/1", answer)

        listing = json.loads(self.get("/scans.json")[2])
        self.assertEqual([(s["id"], s["scanid"]) for s in listing], [(1, "0123ABCD")])
        scan = json.loads(self.get("/scans/0123ABCD.json")[2])
        # Every field in posted order; the password only as posted or not.
        self.assertEqual(scan["raw_pairs"], [[n, None if n == "password" else v] for n, v in form])
        self.assertNotIn("password", scan["raw"])
        self.assertNotIn("password", scan["decoded"])
        self.assertTrue(scan["decoded"]["password_present"])
        self.assertEqual(scan["decoded"]["report"], report)
        self.assertEqual(scan["decoded"]["devices"][0]["fields"][0], "n")
        self.assertEqual(scan["decoded"]["hwid"], "HW")
        status, content_type, html_page = self.get("/scans/1")
        self.assertEqual(status, 200)
        # The e-mail shows as typed, and its markup stays text.
        self.assertEqual(page_tree.read(html_page).find(id="email").text(), "x\"y&z</textarea>")
        self.assertNotIn(b"</textarea>", html_page)
        # The password never shows.
        self.assertNotIn(b"p w+%", html_page)

    def post(self, scanid, form):
        # As a browser posts a page without a declared character set: in its code page.
        body = urllib.parse.urlencode(form, encoding="cp1252").encode("ascii")
        request = urllib.request.Request(
            self.base + "/scan/desktop.php?scanid=" + scanid, data=body,
            headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=10) as r:
            r.read()

    def test_portable_scans_shown_decoded_beside_main_ones_and_a_bad_field_does_not_hide_them(self):
        self.post("AAAA", [("version", "6.0"), ("portable", "1"),
                           ("drivers", pc1.encrypt(b"bios=B") + "\r\n"),
                           ("setup_api_log", "driverlength=6=12\r\n")])
        good = posted(portable_values(email="\u00e9ric"))
        self.post("BBBB", list(good.items()))
        bad = dict(good, proc="QUJD*\r\n")
        self.post("CCCC", list(bad.items()))

        main, portable, broken = (json.loads(self.get("/scans/%d.json" % n)[2]) for n in (1, 2, 3))
        self.assertEqual((main["decoded"]["edition"], main["decoded"]["computer"]),
                         ("main", [["bios", "B"]]))
        d = portable["decoded"]
        self.assertEqual((d["edition"], d["errors"], d["hwid"]), ("portable", {}, PORTABLE_HWID))
        self.assertEqual(d["computer"], PORTABLE_COMPUTER)
        self.assertEqual(len(d["devices"]), 2)
        self.assertEqual(d["processes"][1]["fields"][2], "10485760")
        # The e-mail is posted in the page's code page: one byte.
        self.assertEqual(d["email"], "\u00e9ric")

        self.assertEqual(broken["raw_pairs"],
                         [[n, None if n == "password" else v] for n, v in bad.items()])
        self.assertEqual(list(broken["decoded"]["errors"]), ["proc"])
        self.assertEqual(broken["decoded"]["computer"], PORTABLE_COMPUTER)
        status, _, html_page = self.get("/scans/3")
        self.assertEqual(status, 200)
        text = page_tree.read(html_page).text()
        for shown in ("proc could not be decoded", "Setup log tail (3 lines)",
                      "The drivers for this device are not installed.", "0A-1B-2C-3D-4E-5F",
                      "OptiPlex 7040"):
            self.assertIn(shown, text)

    def test_serves_logo_script_and_landing_page(self):
        status, content_type, logo = self.get("/images/logo.jpg")
        self.assertEqual((status, content_type), (200, "image/jpeg"))
        self.assertEqual(logo[:3], b"\xff\xd8\xff")
        script = self.get("/scan/auto_submit.js")[2].decode()
        self.assertIn("submit_form()", script)
        self.assertIn("document.f.submit()", script)
        self.assertEqual(self.get("/desktop.php")[0], 200)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            self.get("/scans/99.json")
        self.assertEqual(missing.exception.code, 404)


if __name__ == "__main__":
    unittest.main()
