"""The pages and the JSON of fixed scans pinned byte for byte: the list, both editions' reports,
what changed, each scan's JSON, and with the sample catalog the report, the catalog's list, a
package and an ID's page. The clock is fixed while the scans arrive and the catalog is filled,
and the sample folder's place on this computer is written as SAMPLES, so that the text is the
same on every machine. A change meant to move or tidy code must leave them as they are.

After a change meant to alter a page, write the file again with
    QB_WRITE_PINNED=1 /usr/bin/python3 -m unittest test_pages_pinned
and read the difference before committing it.
"""

import datetime
import json
import os
import sqlite3
import types
import unittest
from unittest import mock

from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from quillborne_service.scans import store as scan_store

from app_case import AppCase
from catalog_scan import DEVICES, SAMPLES, import_samples
from report_samples import FIRST, changed_devices, main_scan, portable_scan

HERE = os.path.dirname(os.path.abspath(__file__))
PINNED = os.path.join(HERE, "pinned", "pages.json")
HWID = "0A-1B-2C-3D-4E-5F"
MOMENT = datetime.datetime(2026, 3, 14, 9, 26, 53, 589000, tzinfo=datetime.timezone.utc)


class FixedDateTime(datetime.datetime):
    @classmethod
    def now(cls, tz=None):
        return MOMENT if tz is not None else MOMENT.replace(tzinfo=None)


FIXED = types.SimpleNamespace(**dict(vars(datetime), datetime=FixedDateTime))


def fixed_clock():
    """Scans arrive, and the catalog is filled, at MOMENT."""
    patches = [mock.patch.object(module, "datetime", FIXED)
               for module in (scan_store, catalog_store, importing)]
    for patch in patches:
        patch.start()
    return patches


def anywhere(text: str) -> str:
    """The page without the sample folder's place on this computer."""
    for place in sorted({SAMPLES, os.path.abspath(SAMPLES), os.path.realpath(SAMPLES)},
                        key=len, reverse=True):
        text = text.replace(place, "SAMPLES")
    return text


class PagesCase(AppCase):
    def setUp(self):
        super().setUp()
        for patch in fixed_clock():
            self.addCleanup(patch.stop)

    def read(self, paths: list) -> dict:
        texts = {}
        for path in paths:
            response = self.get(path)
            self.assertEqual(response.status_code, 200, path)
            texts[path] = anywhere(response.get_data(as_text=True))
        return texts


class WithoutCatalog(PagesCase):
    def test_pages(self):
        self.post(main_scan(FIRST, HWID, password="S3cret", email="ann@example.com"))
        self.post(portable_scan(changed_devices(FIRST), HWID), scanid="P")
        check(self, "without catalog", self.read([
            "/scans", "/scans/1", "/scans/2", "/scans/2/changes", "/scans/1/changes/2",
            "/scans.json", "/scans/1.json", "/scans/2.json"]))


class WithCatalog(PagesCase):
    def test_pages(self):
        import_samples(self.db)
        self.post(main_scan(DEVICES, "QB-CATALOG-PC"))
        texts = self.read(["/scans/1", "/scans/1.json", "/catalog", "/catalog?q=quillborne",
                           "/catalog/ids/ROOT%5CQBE2E_DRIVEN"])
        digest = first_package(self.db)
        texts["/catalog/packages/FIRST"] = self.read(["/catalog/packages/" + digest])[
            "/catalog/packages/" + digest]
        check(self, "with catalog", texts)


def first_package(db: str) -> str:
    conn = sqlite3.connect(db)
    try:
        return conn.execute("SELECT digest FROM catalog_packages ORDER BY inf_name, digest"
                            " LIMIT 1").fetchone()[0]
    finally:
        conn.close()


def check(case: unittest.TestCase, name: str, texts: dict):
    """The texts against those pinned under name (or pinned anew, when asked to)."""
    pinned = {}
    if os.path.exists(PINNED):
        with open(PINNED, encoding="utf-8") as f:
            pinned = json.load(f)
    if os.environ.get("QB_WRITE_PINNED"):
        pinned[name] = texts
        with open(PINNED, "w", encoding="utf-8") as f:
            json.dump(pinned, f, indent=1, sort_keys=True, ensure_ascii=False)
            f.write("\n")
        return
    case.assertIn(name, pinned, "nothing pinned: write the file (see the docstring)")
    case.assertEqual(sorted(texts), sorted(pinned[name]))
    for path, text in texts.items():
        with case.subTest(path=path):
            case.assertEqual(text, pinned[name][path])


if __name__ == "__main__":
    unittest.main()
