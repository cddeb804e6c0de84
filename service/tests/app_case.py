"""A test case with the service's application of its own on a scratch database, asked through
Flask's test client (no socket) at the address a page on this computer uses."""

import json
import os
import tempfile
import unittest
import urllib.parse

from quillborne_service.web import app as service_app

PORT = 47811
BASE = "http://127.0.0.1:%d" % PORT
FORM = "application/x-www-form-urlencoded"


def form_body(fields) -> bytes:
    """Fields (a dict or pairs) as a page posts them; one character a posted byte."""
    pairs = list(fields.items()) if isinstance(fields, dict) else list(fields)
    return urllib.parse.urlencode(pairs, encoding="latin-1").encode("ascii")


class AppCase(unittest.TestCase):
    config = {}

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.db = os.path.join(self.dir.name, "scans.sqlite")
        # The test client holds no server thread: a page may wait for the writer as long as a
        # test needs (a test of the pages that do not wait sets its own).
        self.app = service_app.create_app(dict({"DATABASE": self.db, "PORT": PORT,
                                                "DECODE_WAIT_SECONDS": 60}, **self.config))
        self.addCleanup(service_app.close_app, self.app)
        self.client = self.app.test_client()

    def request(self, method: str, path: str, **options):
        options.setdefault("base_url", BASE)
        return self.client.open(path, method=method, **options)

    def get(self, path: str, **options):
        return self.request("GET", path, **options)

    def post_body(self, body: bytes, scanid: str = "S"):
        return self.request("POST", "/scan/desktop.php?scanid=" + urllib.parse.quote(scanid),
                            data=body, content_type=FORM)

    def post(self, fields, scanid: str = "S") -> int:
        """Posts a scan; its number."""
        self.assertEqual(self.post_body(form_body(fields), scanid).status_code, 200)
        return self.scans()[-1]["id"]

    def scans(self) -> list:
        return json.loads(self.get("/scans.json").data)

    def json_of(self, number: int) -> dict:
        response = self.get("/scans/%d.json" % number)
        self.assertEqual(response.status_code, 200)
        return json.loads(response.data)
