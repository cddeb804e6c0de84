"""Filling the catalog from folders: what is stored, what re-importing does, what a broken or
unreadable INF does to the import (it is reported and skipped), and the command line."""

import contextlib
import io
import os
import shutil
import sqlite3
import tempfile
import threading
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service import catalog_command
from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from quillborne_service.db.database import Database
from quillborne_service.drivers import analysis as driver_analysis
from quillborne_service.drivers.catalog_model import MemoryCatalog
from quillborne_service.inf.reader import read_inf
from catalog_scan import make_catalog_tables
from inf_samples import package_inf
from quillborne_service.decoding.layouts import MAIN_DEVICE_FIELDS

SAMPLES = os.path.join(HERE, "..", "catalog_samples")


def table_counts(conn) -> dict:
    return {table: conn.execute("SELECT COUNT(*) FROM %s" % table).fetchone()[0]
            for table in ("catalog_packages", "catalog_sections", "catalog_lines",
                          "catalog_ids")}


def write(folder: str, name: str, data) -> str:
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data.encode("cp1252") if isinstance(data, str) else data)
    return path


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qb-catalog-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.conn = sqlite3.connect(os.path.join(self.folder, "scans.sqlite"))
        self.addCleanup(self.conn.close)
        make_catalog_tables(self.conn)

    def fill(self, *folders):
        return importing.import_folders(self.conn, list(folders))


class Importing(Scratch):
    def test_sample_catalog(self):
        summary = self.fill(SAMPLES)
        self.assertEqual((summary.files, summary.added, summary.problems, summary.lines),
                         (7, 7, [], 28))
        self.assertEqual(table_counts(self.conn)["catalog_lines"], 28)
        self.assertIsNotNone(catalog_store.last_filled(self.conn))

    def test_import_again_replaces_and_doubles_nothing(self):
        self.fill(SAMPLES)
        before = table_counts(self.conn)
        summary = self.fill(SAMPLES)
        self.assertEqual((summary.added, summary.replaced), (0, 7))
        self.assertEqual(table_counts(self.conn), before)
        hits = catalog_store.SqliteCatalog(self.conn).hits({"ROOT\\QBE2E_DRIVEN"})
        self.assertEqual(len(hits), len({(line, kind) for _, kind, _, line, *_ in hits}))
        self.assertEqual(len(hits), 9)  # 4 packages: 3 with two sections, 1 with three

    def test_same_content_twice_in_one_import_is_stored_once(self):
        write(self.folder, "a/x.inf", package_inf())
        write(self.folder, "b/copy.inf", package_inf())
        summary = self.fill(self.folder)
        self.assertEqual((summary.files, summary.added, summary.repeated), (2, 1, 1))
        self.assertEqual(table_counts(self.conn)["catalog_packages"], 1)

    def test_changed_file_is_another_package(self):
        path = write(self.folder, "x.inf", package_inf(version="1.0.0.0"))
        self.fill(self.folder)
        write(self.folder, "x.inf", package_inf(version="2.0.0.0"))
        summary = self.fill(self.folder)
        self.assertEqual((summary.added, summary.replaced), (1, 0))
        self.assertEqual(table_counts(self.conn)["catalog_packages"], 2)
        self.assertTrue(os.path.exists(path))

    def test_which_files_are_read(self):
        write(self.folder, "deep/er/UPPER.INF", package_inf(provider="U"))
        write(self.folder, "Mixed.Inf", package_inf(provider="M"))
        write(self.folder, "notes.txt", "[Version]\n")
        write(self.folder, "x.inf.bak", package_inf(provider="B"))
        self.fill(self.folder)
        names = sorted(r[0] for r in self.conn.execute("SELECT inf_name FROM catalog_packages"))
        self.assertEqual(names, ["Mixed.Inf", "UPPER.INF"])


class BrokenFiles(Scratch):
    def test_reported_with_name_and_line_and_the_rest_goes_on(self):
        good = write(self.folder, "a_good.inf", package_inf())
        broken = write(self.folder, "b_broken.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\n"
                                                    "[Models\r\n")
        garbage = write(self.folder, "c_garbage.inf", bytes(range(256)) * 40)
        os.mkdir(os.path.join(self.folder, "d_folder.inf"))
        write(self.folder, "e_good.inf", package_inf(provider="E"))
        reported = []
        summary = importing.import_folders(
            self.conn, [self.folder, os.path.join(self.folder, "missing")], reported.append)
        self.assertEqual(summary.added, 2)
        self.assertEqual([(p.name, p.line) for p in reported],
                         [(broken, 3), (garbage, 1), (os.path.join(self.folder, "missing"), None)])
        self.assertEqual(str(reported[0]), "%s:3: a section line without its closing ']'" % broken)
        self.assertEqual(reported, summary.problems)
        self.assertTrue(os.path.exists(good))

    def test_unreadable_and_oversized_files(self):
        path = write(self.folder, "big.inf", package_inf())
        with mock.patch.object(importing, "MAX_INF_BYTES", 10):
            problem = importing.read_package(path, "now")
        self.assertEqual(problem.message, "larger than 10 bytes")
        problem = importing.read_package(os.path.join(self.folder, "gone.inf"), "now")
        self.assertIn("cannot be read", problem.message)

    def test_a_fault_of_the_reader_skips_the_file_only(self):
        write(self.folder, "a.inf", package_inf())
        write(self.folder, "b.inf", package_inf(provider="B"))
        real = importing.read_inf

        def failing(data, name):
            if name == "a.inf":
                raise RuntimeError("a bug")
            return real(data, name)

        with mock.patch.object(importing, "read_inf", failing):
            summary = self.fill(self.folder)
        self.assertEqual(summary.added, 1)
        self.assertIn("RuntimeError: a bug", summary.problems[0].message)


class Tables(Scratch):
    def test_creation_is_idempotent_beside_other_tables(self):
        self.conn.execute("CREATE TABLE scans (id INTEGER PRIMARY KEY)")
        for _ in range(3):
            make_catalog_tables(self.conn)
        self.fill(SAMPLES)
        make_catalog_tables(self.conn)
        self.assertEqual(table_counts(self.conn)["catalog_packages"], 7)

    def test_lookups_use_the_index(self):
        make_catalog_tables(self.conn)
        plan = " ".join(row[-1] for row in self.conn.execute(
            "EXPLAIN QUERY PLAN SELECT line_id FROM catalog_ids WHERE id_upper IN (?, ?)",
            ("A", "B")))
        self.assertIn("USING PRIMARY KEY", plan)
        self.assertNotIn("SCAN", plan)


def scan_of(devices: list) -> dict:
    rows = []
    for number, values in enumerate(devices, 1):
        fields = dict.fromkeys(MAIN_DEVICE_FIELDS, "")
        fields.update(values)
        rows.append({"number": number, "fields": [fields[k] for k in MAIN_DEVICE_FIELDS]})
    return {"device_fields": MAIN_DEVICE_FIELDS, "devices": rows,
            "computer": [["OSArchitecture", "64-bit"], ["Version", "10.0.19045"],
                         ["Caption", "Microsoft Windows 10 Pro"]]}


# The test devices of the end-to-end tests, as their scans send them.
E2E_SCAN = scan_of([
    {"Name": "Driven", "HardwareIDs": "ROOT\\QBE2E_DRIVEN, QBE2E\\COMPAT_A",
     "MatchingDeviceID": "ROOT\\QBE2E_DRIVEN", "ProviderName": "Quillborne Test",
     "DriverVersion": "1.2.3.4", "DriverDate": "1-15-2024", "InfPath": "qbe2e1234.inf"},
    {"Name": "Portable driven", "HardwareIDs": "ROOT\\QBPE2E_DRIVEN,QBPE2E\\COMPAT_A,",
     "MatchingDeviceID": "ROOT\\QBPE2E_DRIVEN", "ProviderName": "Quillborne Test",
     "DriverVersion": "1.2.3.4", "DriverDate": "1-15-2024", "InfPath": "qbpe2e99.inf"},
    {"Name": "Bare", "HardwareIDs": "ROOT\\QBE2E_BARE"},
    {"Name": "Hostile", "HardwareIDs": "ROOT\\QBH_SZ", "MatchingDeviceID": "ROOT\\QBH_SZ_MATCH",
     "ProviderName": "  Hostile SZ Provider  ", "DriverVersion": "5.6.7.8",
     "DriverDate": "2-29-2024", "InfPath": "qbhostile_sz.inf"},
])


class SampleCatalog(Scratch):
    def test_verdicts_on_the_test_devices(self):
        self.fill(SAMPLES)
        result = driver_analysis.analyse_scan(catalog_store.SqliteCatalog(self.conn), E2E_SCAN)
        self.assertEqual([(d["verdict"], d["best"]["inf"]) for d in result["devices"]],
                         [("better_match", "qbdevices.inf"), ("newer_version", "qbtest_v2.inf"),
                          ("no_driver", "qbbare.inf"), ("best_match", "qbhostile_sz.inf")])
        self.assertEqual(result["better_available"], 3)

    def test_store_answers_as_the_memory_catalog(self):
        self.fill(SAMPLES)
        memory = MemoryCatalog()
        for name in sorted(n for n in os.listdir(SAMPLES) if n.endswith(".inf")):
            path = os.path.join(SAMPLES, name)
            with open(path, "rb") as handle:
                memory.add(read_inf(handle.read(), name)[0], digest=name, path=path)
        stored = driver_analysis.analyse_scan(catalog_store.SqliteCatalog(self.conn), E2E_SCAN)
        held = driver_analysis.analyse_scan(memory, E2E_SCAN)
        for result in (stored, held):
            for device in result["devices"]:
                for candidate in (device["best"], (device["installed"] or {}).get("package")):
                    if candidate:
                        candidate.pop("digest")
        self.assertEqual(stored, held)


class Reading(Scratch):
    def analyse(self, conn=None) -> dict:
        view = catalog_store.SqliteCatalog(conn or self.conn)
        return driver_analysis.analyse_scan(view, E2E_SCAN)

    def test_a_catalog_filled_by_the_earlier_layout_answers_alike(self):
        self.fill(SAMPLES)
        expected = self.analyse()
        self.conn.executescript("""
            CREATE TABLE earlier AS SELECT id_upper, line_id, kind, position FROM catalog_ids;
            DROP TABLE catalog_ids;
            CREATE TABLE catalog_ids (id_upper TEXT NOT NULL, line_id INTEGER NOT NULL,
                kind INTEGER NOT NULL, position INTEGER NOT NULL,
                PRIMARY KEY (id_upper, line_id, kind)) WITHOUT ROWID;
            INSERT INTO catalog_ids SELECT * FROM earlier;
            DROP TABLE earlier;
            CREATE INDEX catalog_ids_by_line ON catalog_ids (line_id);""")
        before = table_counts(self.conn)
        for _ in range(2):
            make_catalog_tables(self.conn)
        self.assertEqual(table_counts(self.conn), before)
        self.assertEqual(self.analyse(), expected)
        self.fill(SAMPLES)  # importing again replaces the packages as before
        self.assertEqual((table_counts(self.conn), self.analyse()), (before, expected))

    def test_an_import_committing_during_a_match_changes_nothing_it_reads(self):
        catalog_store.tune_for_writing(self.conn)  # WAL: readers and a writer at once
        self.fill(SAMPLES)
        reader = sqlite3.connect(os.path.join(self.folder, "scans.sqlite"))
        self.addCleanup(reader.close)
        expected = self.analyse(reader)
        view = catalog_store.SqliteCatalog(reader)
        look_up = view.hits

        def hits_then_an_import_replaces_every_package(ids):
            found = look_up(ids)
            digests = [row[0] for row in self.conn.execute("SELECT digest FROM catalog_packages")]
            with self.conn:
                catalog_store.delete_packages(self.conn, digests)
            return found

        view.hits = hits_then_an_import_replaces_every_package
        self.assertEqual(driver_analysis.analyse_scan(view, E2E_SCAN), expected)
        self.assertEqual(table_counts(self.conn)["catalog_packages"], 0)

    def test_each_thread_keeps_its_own_view(self):
        self.fill(SAMPLES)
        database = Database(os.path.join(self.folder, "scans.sqlite"))
        self.addCleanup(database.close)
        first = catalog_store.SqliteCatalog(database.catalog_reader())
        self.assertIs(database.catalog_reader(), first.conn)
        self.assertEqual(first.conn.execute("PRAGMA mmap_size").fetchone()[0], 268435456)
        others = []
        thread = threading.Thread(target=lambda: others.append(database.catalog_reader()))
        thread.start()
        thread.join()
        self.assertIsNot(others[0], first.conn)
        self.assertEqual(driver_analysis.analyse_scan(first, E2E_SCAN)["better_available"], 3)


class CommandLine(Scratch):
    def run_cli(self, *argv) -> tuple:
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            status = catalog_command.main(list(argv))
        return status, out.getvalue()

    def test_import_and_status(self):
        db = os.path.join(self.folder, "cli.sqlite")
        status, text = self.run_cli("status", "--db", db)
        self.assertEqual((status, text), (1, "Driver catalog: none in %s\n" % db))
        status, text = self.run_cli("import", "--db", db, SAMPLES)
        self.assertEqual(status, 0)
        self.assertIn("7 INF files: 7 packages added", text)
        status, text = self.run_cli("status", "--db", db)
        self.assertEqual(status, 0)
        self.assertRegex(text, r"^Driver catalog: 7 driver packages, 28 model lines, last "
                               r"filled \d{4}-\d\d-\d\dT")

    def test_skipped_files_are_printed_and_the_status_says_so(self):
        write(self.folder, "in/bad.inf", "junk\r\n")
        write(self.folder, "in/good.inf", package_inf())
        status, text = self.run_cli("import", "--db", os.path.join(self.folder, "c.sqlite"),
                                    os.path.join(self.folder, "in"))
        self.assertEqual(status, 1)
        self.assertIn("skipped %s:1: text before the first section" %
                      os.path.join(self.folder, "in", "bad.inf"), text)
        self.assertIn("1 packages added", text)

    def test_default_database_is_run_sh_s(self):
        cases = [({"XDG_DATA_HOME": "/data", "HOME": "/home/u"}, "/data/quillborne/scans.sqlite"),
                 ({"XDG_DATA_HOME": "", "HOME": "/home/u"},
                  "/home/u/.local/share/quillborne/scans.sqlite")]
        for environment, expected in cases:
            with self.subTest(environment), mock.patch.dict(os.environ, environment):
                self.assertEqual(catalog_command.default_db(), expected)

    def test_database_that_cannot_be_opened(self):
        blocker = write(self.folder, "file", b"")
        status, text = self.run_cli("import", "--db", os.path.join(blocker, "x.sqlite"), SAMPLES)
        self.assertEqual(status, 2)
        self.assertIn("cannot open the database", text)


if __name__ == "__main__":
    unittest.main()
