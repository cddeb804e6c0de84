"""The database's versions: a new file and a file of every earlier shape open at the latest
version, each migration applied once and whole, and the scans an earlier version kept read by
the writer, not by the pages."""

import json
import os
import sqlite3
import tempfile
import threading
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service import catalog_command as catalog
from quillborne_service.db import migrations as schema
from app_case import AppCase
from report_samples import FIRST, main_scan
from quillborne_service.scans.store import ScanStore

FIRST_TABLE = ("CREATE TABLE scans (id INTEGER PRIMARY KEY AUTOINCREMENT, scanid TEXT NOT NULL,"
               " received TEXT NOT NULL, content_type TEXT NOT NULL, body BLOB NOT NULL,"
               " fields TEXT NOT NULL)")
SUMMARY = ", edition TEXT, version TEXT, hwid TEXT, devices INTEGER"


def earlier_database(path: str, with_summaries: bool):
    """A file as the service kept it before versions: its table with or without summaries, and
    one scan."""
    with sqlite3.connect(path) as db:
        db.execute(FIRST_TABLE[:-1] + (SUMMARY if with_summaries else "") + ")")
        db.execute("INSERT INTO scans (scanid, received, content_type, body, fields) VALUES"
                   " ('OLD', '2026-01-01T00:00:00.000+00:00', '', x'', ?)",
                   (json.dumps(list(main_scan(FIRST, "HW-OLD").items())),))
    db.close()


def facts(path: str) -> dict:
    db = sqlite3.connect(path)
    try:
        return {"version": schema.version_of(db),
                "journal": db.execute("PRAGMA journal_mode").fetchone()[0],
                "indexes": {r[1] for r in db.execute("PRAGMA index_list(scans)")},
                "columns": [r[1] for r in db.execute("PRAGMA table_info(scans)")]}
    finally:
        db.close()


class Versions(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.path = os.path.join(self.dir.name, "scans.sqlite")

    def open(self):
        store = ScanStore(self.path)
        self.addCleanup(store.close)
        return store

    def test_every_earlier_shape_opens_at_the_latest_version(self):
        for shape in ("new", "without summaries", "with summaries"):
            with self.subTest(shape):
                if os.path.exists(self.path):
                    os.remove(self.path)
                if shape != "new":
                    earlier_database(self.path, shape == "with summaries")
                store = self.open()
                found = facts(self.path)
                self.assertEqual(found["version"], len(schema.MIGRATIONS))
                self.assertEqual(found["journal"], "wal")
                self.assertTrue({"scans_by_hwid", "scans_by_scanid"} <= found["indexes"])
                self.assertEqual(found["columns"][-6:], ["fields", "edition", "version", "hwid",
                                                         "devices", "decoded"])
                store.close()
                with sqlite3.connect(self.path) as db:
                    undecoded = db.execute("SELECT id FROM scans WHERE decoded IS NULL").fetchall()
                db.close()
                self.assertEqual(undecoded, [] if shape == "new" else [(1,)])

    def test_a_migration_appended_later_runs_once(self):
        ran = []

        def catalog(db):
            ran.append(1)
            db.execute("CREATE TABLE catalog (id INTEGER PRIMARY KEY)")

        self.open().close()
        with mock.patch.object(schema, "MIGRATIONS", schema.MIGRATIONS + [catalog]):
            self.open().close()
            self.open().close()
        self.assertEqual(ran, [1])
        self.assertEqual(facts(self.path)["version"], len(schema.MIGRATIONS) + 1)

    def test_a_failing_migration_leaves_the_database_as_it_was(self):
        def half_done(db):
            db.execute("CREATE TABLE catalog (id INTEGER PRIMARY KEY)")
            raise RuntimeError("stopped halfway")

        self.open().close()
        with mock.patch.object(schema, "MIGRATIONS", schema.MIGRATIONS + [half_done]):
            with self.assertRaisesRegex(RuntimeError, "stopped halfway"):
                self.open()
        with sqlite3.connect(self.path) as db:
            self.assertEqual(db.execute("SELECT name FROM sqlite_master WHERE name = 'catalog'")
                             .fetchall(), [])
        self.assertEqual(facts(self.path)["version"], len(schema.MIGRATIONS))

    def test_a_database_of_a_later_version_is_not_opened(self):
        with sqlite3.connect(self.path) as db:
            db.execute("PRAGMA user_version = %d" % (len(schema.MIGRATIONS) + 1))
        with self.assertRaises(schema.NewerDatabase):
            self.open()

    def test_services_and_an_import_opening_one_new_file_at_once(self):
        # Three services and a catalog import open each new file at the same moment: every
        # opening succeeds (none told "database is locked") and the file ends in WAL at the
        # latest version. One file rarely shows a lost race; a hundred showed one in nearly every run.
        def service():
            ScanStore(path).close()

        def catalog_import():
            catalog._open_for_writing(path).close()

        for number in range(100):
            path = os.path.join(self.dir.name, "new-%d.sqlite" % number)
            failures = []

            def open_one(opening):
                try:
                    opening()
                except Exception as error:  # noqa: BLE001 - the test reports any
                    failures.append(error)

            threads = [threading.Thread(target=open_one, args=(opening,))
                       for opening in (service, service, catalog_import, service)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertEqual(failures, [], "file %d" % number)
            found = facts(path)
            self.assertEqual((found["version"], found["journal"]),
                             (len(schema.MIGRATIONS), "wal"), "file %d" % number)

class EarlierScans(AppCase):
    def setUp(self):
        # The application opens a file an earlier version kept.
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.config = {"DATABASE": os.path.join(folder.name, "scans.sqlite")}
        earlier_database(self.config["DATABASE"], with_summaries=True)
        super().setUp()

    def test_are_decoded_by_the_writer(self):
        # The writer decodes them as it starts (test_service_probes.Backlog), or first when a
        # page asks.
        self.assertEqual(self.get("/scans/1").status_code, 200)
        scan = json.loads(self.get("/scans/1.json").data)
        self.assertEqual((scan["scanid"], scan["decoded"]["hwid"]), ("OLD", "HW-OLD"))
        with sqlite3.connect(self.config["DATABASE"]) as db:
            [(decoded, devices)] = db.execute("SELECT decoded, devices FROM scans").fetchall()
        self.assertEqual((json.loads(decoded)["hwid"], devices), ("HW-OLD", len(FIRST)))


if __name__ == "__main__":
    unittest.main()
