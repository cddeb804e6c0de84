import io
import json
import os
import tempfile
import unittest
from unittest import mock

from quillborne_service import inspect_page
from quillborne_service import page_form

from scan_samples import (MAIN_REPORT, PORTABLE_REPORT, main_page,
                          main_values, portable_page, portable_values, posted)

POSTED_ORDER = ["version", "action", "portable", "email", "password", "hwid", "drivers", "hw",
                "badhw", "setup_api_log", "proc", "ie"]
# Typed by the user: quote, closing tag and a placeholder must come back as typed.
TRICKY_EMAIL = "a\"b</textarea>&[drivers]@example.com"
PASSWORD = "5F4DCC3B5AA765D61D8327DEB882CF99"


class InspectPage(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def inspect(self, *args):
        out, err = io.StringIO(), io.StringIO()
        # Nothing may go out: any socket the command opened would fail the test.
        no_network = AssertionError("the inspector used the network")
        with mock.patch("socket.socket", side_effect=no_network):
            status = inspect_page.main(list(args), out=out, err=err)
        return status, out.getvalue(), err.getvalue()

    def test_portable_page_read_as_posted_and_printed_decoded(self):
        values = portable_values(email=TRICKY_EMAIL, password=PASSWORD)
        path = self.write("drivers.html", portable_page(values))

        with open(path, "rb") as f:
            form = page_form.read_form(f.read())
        self.assertEqual([n for n, _ in form["fields"]], POSTED_ORDER)
        self.assertEqual(dict(form["fields"]), posted(values))
        self.assertEqual(form["method"], "post")

        status, out, err = self.inspect(path)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        for line in [
                "Page          %s (portable edition)" % path,
                "Posts to      http://127.0.0.1:47811/scan/desktop.php?"
                "scanid=0000ABCD00120BCD0102030405060708 (post)",
                "Scan id       0000ABCD00120BCD0102030405060708",
                "Version       4.2.5.001",
                "E-mail        " + TRICKY_EMAIL,
                "Password      present (not shown)",
                "Hardware id   0A-1B-2C-3D-4E-5F",
                "Other fields  action=1, portable=1, hw=[hw], badhw=[badhw], ie=[ie]",
                "Computer (10 lines)", "  OSArchitecture=64bits",
                "Devices (2)", "  driver_1  Intel(R) Ethernet Connection \u00e9",
                "      DevicePath        PCI\\VEN_8086&DEV_15B8,\\{4d36e972-e325-11ce-bfc1-"
                "08002be10318}\\0001",
                "  driver_2  Unknown Device", "      ProblemCode       28",
                "Processes (3)",
                "  1234 note,pad.exe  memory 10485760  modules 37  size 204800  "
                "md5 0123456789ABCDEF0123456789ABCDEF",
                "      C:\\Tools\\a,b\\note,pad.exe  version Co / Note / 1.0 / 1.0.0.1",
                "Setup log tail (3 lines)", "  <<<  Section end 2024/01/01 10:00:00.000",
                "Nothing was sent."]:
            self.assertIn(line, lines)
        self.assertNotIn(PASSWORD, out)

        status, out, _ = self.inspect(path, "--json")
        shown = json.loads(out)
        self.assertEqual(shown["scanid"], "0000ABCD00120BCD0102030405060708")
        self.assertEqual(shown["decoded"]["report"], PORTABLE_REPORT)
        self.assertTrue(shown["decoded"]["password_present"])
        self.assertNotIn(PASSWORD, out)

    def test_main_page_in_its_code_page_without_password(self):
        path = self.write("driver.html", main_page(main_values()))
        status, out, err = self.inspect(path)
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        for line in [
                "Page          %s (main edition)" % path,
                "Scan id       89ABCDEF0123456789ABCDEF01234567",
                "Version       6.0",
                "E-mail        j\u00f6rg@example.com",
                "Password      (none)",
                "Hardware id   00-11-22-33-44-55",
                "Length check  driverlength=%d=%d" % (len(MAIN_REPORT), 2 * len(MAIN_REPORT)),
                "Computer (10 lines)", "  bios=B1", "  Manufacturer=Maker",
                "Devices (1)", "  driver_1  Disk", "      InfMD5            ABCDEF",
                "Processes (1)", "  4 a.exe  memory 1  modules 1  size 1234  md5 00FF",
                "      C:\\a,b\\a.exe  version Co / Prod / 1.0 / 1.0.0"]:
            self.assertIn(line, lines)
        self.assertNotIn("Setup log tail", out)

    def test_pages_it_cannot_fully_read(self):
        bad_field = portable_page(portable_values(proc="QUJD*"))
        no_form = main_page(main_values()).replace(b'name="f"', b'name="g"')
        cases = [("bad field", bad_field, 1, "NOT DECODED   proc: not valid Base64"),
                 ("no scan form", no_form, 2, "no form named \"f\""),
                 ("no page", None, 2, "No such file")]
        for what, data, expected_status, message in cases:
            with self.subTest(what):
                path = (self.write("driver.html", data) if data is not None
                        else os.path.join(self.dir.name, "missing.html"))
                status, out, err = self.inspect(path)
                self.assertEqual(status, expected_status)
                self.assertIn(message, out + err)


if __name__ == "__main__":
    unittest.main()
