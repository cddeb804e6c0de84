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

from quillborne_service import catalog_command
from quillborne_service.db import migrations
from app_case import AppCase
from report_samples import FIRST, main_scan
from quillborne_service.db.database import Database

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
        return {"version": migrations.version_of(db),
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
        database = Database(self.path)
        self.addCleanup(database.close)
        return database

    def test_every_earlier_shape_opens_at_the_latest_version(self):
        for shape in ("new", "without summaries", "with summaries"):
            with self.subTest(shape):
                if os.path.exists(self.path):
                    os.remove(self.path)
                if shape != "new":
                    earlier_database(self.path, shape == "with summaries")
                store = self.open()
                found = facts(self.path)
                self.assertEqual(found["version"], len(migrations.MIGRATIONS))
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
        with mock.patch.object(migrations, "MIGRATIONS", migrations.MIGRATIONS + [catalog]):
            self.open().close()
            self.open().close()
        self.assertEqual(ran, [1])
        self.assertEqual(facts(self.path)["version"], len(migrations.MIGRATIONS) + 1)

    def test_a_failing_migration_leaves_the_database_as_it_was(self):
        def half_done(db):
            db.execute("CREATE TABLE catalog (id INTEGER PRIMARY KEY)")
            raise RuntimeError("stopped halfway")

        self.open().close()
        with mock.patch.object(migrations, "MIGRATIONS", migrations.MIGRATIONS + [half_done]):
            with self.assertRaisesRegex(RuntimeError, "stopped halfway"):
                self.open()
        with sqlite3.connect(self.path) as db:
            self.assertEqual(db.execute("SELECT name FROM sqlite_master WHERE name = 'catalog'")
                             .fetchall(), [])
        self.assertEqual(facts(self.path)["version"], len(migrations.MIGRATIONS))

    def test_a_database_of_a_later_version_is_not_opened(self):
        with sqlite3.connect(self.path) as db:
            db.execute("PRAGMA user_version = %d" % (len(migrations.MIGRATIONS) + 1))
        with self.assertRaises(migrations.NewerDatabase):
            self.open()

    def test_services_and_an_import_opening_one_new_file_at_once(self):
        # Three services and a catalog import open each new file at the same moment: every
        # opening succeeds (none told "database is locked") and the file ends in WAL at the
        # latest version. One file rarely shows a lost race; a hundred showed one in nearly every run.
        def service():
            Database(path).close()

        def catalog_import():
            catalog_command._open(path).close()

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
                             (len(migrations.MIGRATIONS), "wal"), "file %d" % number)

# A package as version 3 stored it (before the package columns of version 4).
V3_PACKAGE = ("INSERT INTO catalog_packages VALUES (7, 'ab12', 'CD34', 'old.inf', '/drivers/old.inf',"
              " 'Net', '{guid}', 'Maker', '2020-01-02', '1.2.3.4', 'old.cat', '{}',"
              " '2026-01-01T00:00:00+00:00')")
# A catalog an import filled before version 3: its ID index without its lines' values.
EARLY_CATALOG = [
    "CREATE TABLE catalog_lines (id INTEGER PRIMARY KEY, package_id INTEGER NOT NULL,"
    " section_id INTEGER NOT NULL, description TEXT NOT NULL, install_section TEXT NOT NULL,"
    " hardware_id TEXT NOT NULL, compatible_ids TEXT NOT NULL)",
    "INSERT INTO catalog_lines VALUES (5, 7, 3, 'Old NIC', 'Install.NT', 'PCI\\OLD', '[]')",
    "CREATE TABLE catalog_ids (id_upper TEXT NOT NULL, line_id INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, position INTEGER NOT NULL, PRIMARY KEY (id_upper, line_id, kind))"
    " WITHOUT ROWID",
    "INSERT INTO catalog_ids VALUES ('PCI\\OLD', 5, 0, 0)"]


def database_at(path: str, version: int, early_catalog: bool = False):
    """A file as the service left it at `version`: the first `version` migrations applied, and
    a scan (and from version 3 on, a catalog package and when it was filled) stored then."""
    db = sqlite3.connect(path, isolation_level=None)
    try:
        if early_catalog:
            for statement in EARLY_CATALOG:
                db.execute(statement)
        for migration in migrations.MIGRATIONS[:version]:
            db.execute("BEGIN")
            migration(db)
            db.execute("COMMIT")
        db.execute("PRAGMA user_version = %d" % version)
        if version == 0:
            db.execute(FIRST_TABLE)
        db.execute("INSERT INTO scans (scanid, received, content_type, body, fields) VALUES"
                   " ('KEPT', '2026-01-01T00:00:00.000+00:00', 'text/plain', x'01', '[]')")
        if version >= 3:
            db.execute(V3_PACKAGE if version == 3 else V3_PACKAGE[:-1] + ", 'ext', '[]', '[]')")
            db.execute("INSERT INTO catalog_state VALUES ('last_filled', '2026-01-01T00:00:00')")
    finally:
        db.close()


def kept(path: str) -> dict:
    """What the file holds after it was opened: its version and the rows stored before."""
    db = sqlite3.connect(path)
    try:
        tables = {row[0] for row in db.execute("SELECT name FROM sqlite_master")}
        catalog = "catalog_packages" in tables
        return {
            "version": migrations.version_of(db),
            "scans": db.execute("SELECT scanid, content_type, body, decoded FROM scans").fetchall(),
            "packages": db.execute(
                "SELECT id, inf_name, driver_version, extension_id, components, members"
                " FROM catalog_packages").fetchall() if catalog else None,
            "filled": db.execute("SELECT value FROM catalog_state").fetchall() if catalog else None,
            "ids": db.execute("SELECT id_upper, package_id, section_id, description,"
                              " install_section FROM catalog_ids").fetchall() if catalog else None}
    finally:
        db.close()


class EveryEarlierVersion(unittest.TestCase):
    """A file of each earlier version opens at the latest one with what it held; one of a
    later version is refused by every command that opens it (test_service_edges)."""

    def test_each_upgrades_to_the_latest_with_its_rows(self):
        scan = [("KEPT", "text/plain", b"\x01", None)]
        cases = [
            # (version, an import's catalog made before versions, catalog rows expected)
            (0, False, ([], [], [])),
            (1, False, ([], [], [])),
            (2, False, ([], [], [])),
            (2, True, ([], [], [("PCI\\OLD", 7, 3, "Old NIC", "Install.NT")])),
            (3, False, ([(7, "old.inf", "1.2.3.4", "", "[]", "[]")],
                        [("2026-01-01T00:00:00",)], [])),
            (4, False, ([(7, "old.inf", "1.2.3.4", "ext", "[]", "[]")],
                        [("2026-01-01T00:00:00",)], [])),
        ]
        self.assertEqual(len(migrations.MIGRATIONS), 4, "a new migration wants its row here")
        for version, early, (packages, filled, ids) in cases:
            with self.subTest(version=version, early_catalog=early), \
                    tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "scans.sqlite")
                database_at(path, version, early)
                Database(path).close()
                self.assertEqual(kept(path), {
                    "version": len(migrations.MIGRATIONS), "scans": scan, "packages": packages,
                    "filled": filled, "ids": ids})
                Database(path).close()  # opened again: nothing more to do
                self.assertEqual(kept(path)["version"], len(migrations.MIGRATIONS))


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
