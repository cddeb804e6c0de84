"""The report and the JSON with the driver catalog: the count of better drivers, each device's
verdict with the catalog's best line and its reasons, the catalog's line, the page and JSON as
before while there is no catalog, and kept pages that do not outlive an import."""

import os
import shutil
import sqlite3
import tempfile
import unittest

from quillborne_service.db import migrations
from quillborne_service.db.database import Database

import catalog_scan
import page_tree
from app_case import AppCase
from catalog_scan import (BARE, DEVICES, DRIVEN, FX2, FX2_DEVICES, HOSTILE, HUB, HWID,
                          import_samples)
from report_samples import main_scan

VERDICTS = {DRIVEN: "better match", BARE: "no driver installed; this one fits",
            HOSTILE: "what you have is the best match", HUB: "no catalog driver fits"}


def device_rows(page) -> dict:
    table = page.find("table", id="devices")
    return {row.find("span", "name").text(): row for row in table.find_all("tr", "row")}


def counts(page) -> dict:
    return {li.attrs["data-count"]: li.find("b").text()
            for li in page.find("ul", "counts").find_all("li")}


class CatalogCase(AppCase):
    def post_scan(self) -> int:
        return self.post(main_scan(DEVICES, HWID))

    def page(self, number: int):
        response = self.get("/scans/%d" % number)
        self.assertEqual(response.status_code, 200)
        return page_tree.read(response.data)


class WithCatalog(CatalogCase):
    def setUp(self):
        super().setUp()
        import_samples(self.db)
        self.number = self.post_scan()

    def test_counts_and_the_catalogs_line(self):
        page = self.page(self.number)
        self.assertEqual(counts(page), {"devices": "4", "with_driver": "3",
                                        "without_driver": "1", "problem": "1", "old": "1",
                                        "better_available": "2", "processes": "1"})
        note = page.find(id="catalog-note").text()
        self.assertIn("7 packages, last filled 20", note)
        self.assertIn("taken as signed", note)
        chip = page.find("button", "chip")
        self.assertEqual((chip.attrs["data-rows"], chip.attrs["aria-pressed"], chip.text()),
                         ("better", "false", "Better driver available (2)"))

    def test_each_device_says_its_verdict_and_only_better_ones_are_marked(self):
        rows = device_rows(self.page(self.number))
        self.assertEqual({name: row.find(cls="verdict").text() for name, row in rows.items()},
                         VERDICTS)
        self.assertEqual(sorted(name for name, row in rows.items() if "better" in row.classes),
                         [BARE, DRIVEN])

    def test_a_better_driver_row_names_the_line_and_why(self):
        cell = device_rows(self.page(self.number))[DRIVEN].find("td", "best")
        self.assertEqual(cell.find(cls="catalog-driver").text(),
                         "Quillborne Devices 2.5.0.0, 2024-09-15")
        self.assertEqual(cell.find(cls="catalog-inf").text(), "qbdevices.inf")
        self.assertEqual(cell.find(cls="matched").text(),
                         "ROOT\\QBE2E_DRIVEN (the device's hardware ID 1) as the line's "
                         "hardware ID, rank 0x00FE0000")
        reasons = [li.text() for li in cell.find("details", "reasons").find_all("li")]
        self.assertEqual(len(reasons), 3)
        self.assertIn("a lower rank wins: 0x00FE0000 against 0x00FF0000", reasons)
        self.assertEqual(cell.attrs["title"].split("\n"), reasons)  # the same on hover

    def test_a_match_through_a_compatible_id_says_so(self):
        cell = device_rows(self.page(self.number))[BARE].find("td", "best")
        self.assertEqual(cell.find(cls="matched").text(),
                         "ROOT\\QBE2E_BARE (the device's hardware ID 1) as the line's "
                         "compatible ID 1, rank 0x00FF1000")
        self.assertEqual(cell.find(cls="catalog-inf").text(), "qbbare.inf")

    def test_the_json_carries_the_same_beside_its_keys(self):
        scan = self.json_of(self.number)
        self.assertEqual(sorted(scan), ["analysis", "content_type", "decoded", "id", "raw",
                                        "raw_pairs", "received", "scanid"])
        analysis = scan["analysis"]
        self.assertEqual(analysis["better_available"], 2)
        self.assertEqual(analysis["catalog"]["packages"], 7)
        self.assertEqual(analysis["catalog"]["last_filled"], analysis["catalog_last_filled"])
        self.assertEqual({d["name"]: d["verdict_text"] for d in analysis["devices"]}, VERDICTS)
        best = {d["name"]: d["best"] for d in analysis["devices"]}[DRIVEN]
        self.assertEqual((best["inf"], best["version"], best["rank_hex"],
                          best["match"]["device_id"]),
                         ("qbdevices.inf", "2.5.0.0", "0x00FE0000", "ROOT\\QBE2E_DRIVEN"))
        self.assertTrue(any("signed" in text for text in analysis["assumptions"]))


class WithExtensionPackages(CatalogCase):
    """Real packages (tests/driver_samples): a base driver and two extension packages for one
    board, on Windows 10 22H2 x64."""

    def setUp(self):
        super().setUp()
        import_samples(self.db, os.path.join(os.path.dirname(__file__), "driver_samples"),
                       problems_allowed=True)
        self.number = self.post(main_scan(FX2_DEVICES, HWID))

    def test_the_row_gives_the_base_drivers_verdict_with_the_extensions_beside_it(self):
        cell = device_rows(self.page(self.number))[FX2].find("td", "best")
        self.assertEqual(cell.find(cls="verdict").text(), "no driver installed; this one fits")
        self.assertEqual(cell.find(cls="catalog-inf").text(),
                         "usb_kmdf_enumswitches_sys_kmdf_enumswitches.inf")
        items = cell.find("ul", "extensions").find_all("li")
        self.assertEqual([li.find("a").text() for li in items],
                         ["general_DCHU_osrfx2_DCHU_extension_tight_osrfx2_DCHU_extension_"
                          "osrfx2_DCHU_extension.inf", "general_DCHU_osrfx2_DCHU_extension_"
                          "loose_osrfx2_DCHU_extension_osrfx2_DCHU_extension.inf"])
        for link in [li.find("a") for li in items] + [cell.find(cls="catalog-inf").find("a")]:
            self.assertRegex(link.attrs["href"], r"^/catalog/packages/[0-9a-f]{64}$")
        reasons = [li.text() for li in cell.find("details", "reasons").find_all("li")]
        self.assertEqual(2, sum(r.startswith("extension {") for r in reasons), reasons)

    def test_counts_and_json_count_base_drivers_only(self):
        analysis = self.json_of(self.number)["analysis"]
        self.assertEqual((analysis["better_available"], analysis["counts"]["no_driver"]), (1, 1))
        fx2 = analysis["devices"][0]
        self.assertEqual([e["extension_id"] for e in fx2["extensions"]],
                         ["{94a1f6b4-1174-436f-baf8-ac737ad7de55}",
                          "{aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}"])
        self.assertEqual(fx2["best"]["inf"], "usb_kmdf_enumswitches_sys_kmdf_enumswitches.inf")


class WithoutCatalog(CatalogCase):
    def test_page_and_json_as_before_with_a_word_on_the_catalog(self):
        number = self.post_scan()
        page = self.page(number)
        self.assertNotIn("better_available", counts(page))
        self.assertIn("no driver catalog yet", page.find(id="catalog-note").text())
        self.assertIsNone(page.find("button", "chip"))
        self.assertEqual(len(page.find("table", id="devices").find("thead").find_all("th")), 6)
        self.assertIsNone(page.find("td", "best"))
        self.assertEqual([name for name, row in device_rows(page).items()
                          if "better" in row.classes], [])
        self.assertNotIn("analysis", self.json_of(number))


class KeptPages(CatalogCase):
    def verdicts(self, number: int) -> dict:
        rows = device_rows(self.page(number))
        return {name: (row.find(cls="verdict").text() if row.find(cls="verdict") else None)
                for name, row in rows.items()}

    def test_an_import_shows_on_a_report_kept_from_before_it(self):
        """A scan taken before the catalog changed is shown against the catalog as it is now,
        though its page was kept; two imports within one second each show."""
        number = self.post_scan()
        self.assertEqual(self.verdicts(number)[DRIVEN], None)  # and the page is kept
        import_samples_from(self.db, self.dir.name, "qbtest.inf")
        self.assertEqual(self.verdicts(number)[DRIVEN], "what you have is the best match")
        import_samples_from(self.db, self.dir.name, "qbdevices.inf")
        self.assertEqual(self.verdicts(number)[DRIVEN], "better match")
        self.assertIn("better_available", self.json_of(number)["analysis"])


class CatalogFirst(unittest.TestCase):
    def test_a_file_a_catalog_import_made_opens_as_the_services_with_its_catalog(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "scans.sqlite")
            import_samples(path)
            Database(path).close()
            conn = sqlite3.connect(path)
            version = migrations.version_of(conn)
            conn.close()
            self.assertEqual((version, catalog_scan.packages_in(path)),
                             (len(migrations.MIGRATIONS), 7))


def import_samples_from(db: str, scratch: str, *names):
    """Some of the sample packages, imported from a folder of their own."""
    folder = os.path.join(scratch, "inf-%d" % len(os.listdir(scratch)))
    os.makedirs(folder)
    for name in names:
        shutil.copy(os.path.join(catalog_scan.SAMPLES, name), folder)
    import_samples(db, folder)


if __name__ == "__main__":
    unittest.main()
