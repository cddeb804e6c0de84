"""The catalog's index in memory (catalog.index): it answers as the SQLite store does, and an
analysis never reads an index of another state of the catalog than its request's."""

import collections
import contextlib
import datetime
import itertools
import json
import os
import random
import shutil
import sqlite3
import tempfile
import threading
import time
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.catalog import importing
from quillborne_service.catalog import index as catalog_index
from quillborne_service.catalog import now
from quillborne_service.catalog import store as catalog_store
from quillborne_service.db.database import Database
from catalog_scan import SAMPLES, make_catalog_tables
from quillborne_service.drivers.analysis import analyse_scan
from quillborne_service.inf.decorations import TargetOs
from inf_samples import package_inf
from test_driver_analysis_pinned import (SYSTEMS, sample_devices, scan_of,
                                         store_shaped_catalog)
from test_driver_samples import DRIVER_SAMPLES


def catalog_ids(conn) -> list:
    return [row[0] for row in conn.execute("SELECT DISTINCT id_upper FROM catalog_ids")]


def devices_of_the_catalog(ids: list, rng: random.Random) -> list:
    """Devices naming the catalog's own IDs (as a scan writes them, in any case) in both lists
    and at several places, an ID the catalog lacks among them, half with a driver."""
    devices = []
    for number, id_upper in enumerate(ids):
        hardware = ["UNKNOWN\\QB_%d" % number, id_upper.lower(), rng.choice(ids)]
        rng.shuffle(hardware)
        device = {"Name": "device %d" % number, "HardwareIDs": ", ".join(hardware),
                  "CompatibleIDs": ", ".join(rng.sample(ids, min(3, len(ids))))}
        if number % 2:
            device.update({"ProviderName": "Quillborne Test", "DriverVersion": "1.2.3.4",
                           "DriverDate": "1-15-2024", "InfPath": "oem%d.inf" % number,
                           "MatchingDeviceID": hardware[0]})
        devices.append(device)
    return devices


def analysed(view, scan: dict) -> str:
    """The analysis as its JSON: every key in its order, as the routes send it."""
    return json.dumps(analyse_scan(view, scan, "2026-01-01T00:00:00+00:00"))


class AnswersAsTheStore(unittest.TestCase):
    """Three catalogs: the sample one, Microsoft's driver samples (extension packages,
    software components) and one of a driver store's shape."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="qb-catalog-index-")
        store = os.path.join(cls.scratch.name, "store")
        os.makedirs(store)
        store_devices = store_shaped_catalog(store, random.Random(7))
        cls.catalogs = {}
        for name, folder in (("samples", SAMPLES), ("driver_samples", DRIVER_SAMPLES),
                             ("store", store)):
            conn = sqlite3.connect(os.path.join(cls.scratch.name, name + ".sqlite"))
            make_catalog_tables(conn)
            importing.import_folders(conn, [folder])
            devices = devices_of_the_catalog(catalog_ids(conn), random.Random(name))
            devices += sample_devices() if name == "samples" else []
            devices += store_devices if name == "store" else []
            cls.catalogs[name] = (conn, devices)

    @classmethod
    def tearDownClass(cls):
        for conn, _ in cls.catalogs.values():
            conn.close()
        cls.scratch.cleanup()

    def index_of(self, conn):
        with catalog_store.SqliteCatalog(conn).snapshot():
            return catalog_index.CatalogIndex(conn, catalog_store.stamp(conn))

    def test_look_ups_answer_alike(self):
        sparse = mock.patch.object(catalog_index, "_line_places",
                                   lambda conn: collections.defaultdict(lambda: -1))
        for (name, (conn, _)), line_places in itertools.product(
                self.catalogs.items(), ("dense", "sparse")):
            with self.subTest(catalog=name, line_ids=line_places), \
                    (sparse if line_places == "sparse" else contextlib.nullcontext()):
                stored, index = catalog_store.SqliteCatalog(conn), self.index_of(conn)
                ids = catalog_ids(conn) + ["NOT\\IN_THE_CATALOG", ""]
                self.assertEqual(index.hits(ids), stored.hits(ids))
                self.assertEqual(index.hits(ids[:1] * 3), stored.hits(ids[:1]))
                self.assertEqual(index.hits([]), [])
                package_ids = [row[0] for row in conn.execute(
                    "SELECT id FROM catalog_packages")] + [0, 10 ** 6]
                self.assertEqual(index.packages(package_ids), stored.packages(package_ids))
                self.assertEqual(index.sections_of(package_ids),
                                 stored.sections_of(package_ids))
                self.assertEqual(index.entry_count, conn.execute(
                    "SELECT COUNT(*) FROM catalog_ids").fetchone()[0])

    def test_analyses_alike_on_every_system_while_the_kept_rankers_grow(self):
        """One index for all the scans, as a service keeps it: each system's Ranker is made
        by the first scan and grows with the next ones (a part of the devices, then all)."""
        for name, (conn, devices) in self.catalogs.items():
            index, stored = self.index_of(conn), catalog_store.SqliteCatalog(conn)
            for system, computer in SYSTEMS.items():
                for part in (devices[::3], devices[1::3], devices, devices):
                    with self.subTest(catalog=name, system=system, devices=len(part)):
                        scan = scan_of(part, computer)
                        self.assertEqual(analysed(index, scan), analysed(stored, scan))

    def test_rankers_started_afresh_or_dropped_answer_alike(self):
        conn, devices = self.catalogs["store"]
        stored = catalog_store.SqliteCatalog(conn)
        cases = {"every scan starts its system's Ranker afresh": {"HELD_LINES": 0},
                 "afresh past a number of IDs": {"HELD_IDS": 0},
                 "one system kept at a time": {"HELD_SYSTEMS": 1}}
        for case, limits in cases.items():
            with self.subTest(case), mock.patch.multiple(catalog_index, **limits):
                index = self.index_of(conn)
                for computer in list(SYSTEMS.values()) * 2:
                    scan = scan_of(devices, computer)
                    self.assertEqual(analysed(index, scan), analysed(stored, scan))

    def test_a_systems_ranker_is_kept_within_its_bounds(self):
        conn, _ = self.catalogs["samples"]
        wanted = set(catalog_ids(conn))
        win10, win11 = (TargetOs("amd64", 10, 0, build, frozenset({1}))
                        for build in (19045, 26100))
        cases = [({"HELD_SYSTEMS": 2}, True), ({"HELD_LINES": 0}, False), ({"HELD_IDS": 0}, False),
                 ({"HELD_SYSTEMS": 1}, False)]
        for limits, kept in cases:
            with self.subTest(limits=limits), mock.patch.multiple(catalog_index, **limits):
                index = self.index_of(conn)
                first = index.ranker(wanted, win10)
                self.assertIsNot(index.ranker(wanted, win11), first)
                self.assertIs(index.ranker(wanted, win10) is first, kept)

    def test_threads_matching_at_once_answer_alike(self):
        conn, devices = self.catalogs["driver_samples"]
        index, stored = self.index_of(conn), catalog_store.SqliteCatalog(conn)
        scans = [scan_of(devices[start::4], computer) for start in range(4)
                 for computer in SYSTEMS.values()]
        expected = [analysed(stored, scan) for scan in scans]
        got = [[] for _ in range(4)]

        def match(into):
            for scan in scans:
                into.append(analysed(index, scan))

        threads = [threading.Thread(target=match, args=(into,)) for into in got]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for answers in got:
            self.assertEqual(answers, expected)


QB_DEVICE = {"Name": "Quillborne device", "HardwareIDs": "ROOT\\QBINDEX_NEW"}


class KeptPerStamp(unittest.TestCase):
    """The routes' way: now.catalog_now on the thread's view."""

    def setUp(self):
        catalog_index.drop_held()
        self.addCleanup(catalog_index.drop_held)
        self.folder = tempfile.mkdtemp(prefix="qb-catalog-index-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.db = os.path.join(self.folder, "scans.sqlite")
        # The service's Database of the file (its catalog readers, one a thread), and an
        # import's connection beside it.
        self.database = Database(self.db)
        self.addCleanup(self.database.close)
        self.writer = sqlite3.connect(self.db)
        self.addCleanup(self.writer.close)
        catalog_store.tune_for_writing(self.writer)  # WAL: readers and a writer at once
        importing.import_folders(self.writer, [SAMPLES])
        self.scan = scan_of(sample_devices() + [QB_DEVICE], SYSTEMS["win10_x64"])

    def analyse(self) -> dict:
        with now.catalog_now(self.database) as catalog:
            return catalog.analysis(self.scan)

    def held(self):
        return catalog_index._held[catalog_index.database_file(self.writer)][0]

    def import_qb_package(self, version: str = "1.0.0.1"):
        folder = os.path.join(self.folder, "more")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "qbindex.inf"), "w", encoding="cp1252",
                  newline="") as handle:
            handle.write(package_inf(models="D=I,ROOT\\QBINDEX_NEW", version=version))
        importing.import_folders(self.writer, [folder])

    def qb_verdict(self, result: dict) -> tuple:
        device = result["devices"][-1]
        return device["verdict"], (device["best"] or {}).get("version")

    def test_an_import_is_seen_by_the_next_analysis(self):
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_match", None))
        first = self.held()
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_match", None))
        self.assertIs(self.held(), first)  # the same catalog: the same index
        self.import_qb_package()
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_driver", "1.0.0.1"))
        self.assertIsNot(self.held(), first)
        self.assertEqual(self.held().stamp, catalog_store.stamp(self.writer))
        self.import_qb_package("1.0.0.2")  # another file for the same ID, replacing nothing
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_driver", "1.0.0.2"))
        digests = [row[0] for row in self.writer.execute(
            "SELECT digest FROM catalog_packages WHERE inf_name = 'qbindex.inf'")]
        with self.writer:
            catalog_store.delete_packages(self.writer, digests)
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_match", None))
        got = self.analyse()
        del got["catalog"]
        self.assertEqual(json.dumps(got), json.dumps(analyse_scan(
            catalog_store.SqliteCatalog(self.writer), self.scan,
            catalog_store.last_filled(self.writer))))

    def test_the_same_package_imported_again_from_another_place_is_seen(self):
        """Replacing the highest package with the same content leaves its count, its id and,
        within a second, the last-filled time as they were: the source must still change."""
        moment = datetime.datetime(2026, 1, 1, tzinfo=datetime.timezone.utc)
        self.import_qb_package()
        catalog_store.mark_filled(self.writer, moment)
        before = self.analyse()["devices"][-1]["best"]["source"]
        os.rename(os.path.join(self.folder, "more"), os.path.join(self.folder, "moved"))
        importing.import_folders(self.writer, [os.path.join(self.folder, "moved")])
        catalog_store.mark_filled(self.writer, moment)
        after = self.analyse()["devices"][-1]["best"]["source"]
        self.assertEqual((before.split(os.sep)[-2:], after.split(os.sep)[-2:]),
                         (["more", "qbindex.inf"], ["moved", "qbindex.inf"]))

    def test_a_request_begun_before_an_import_reads_its_own_catalog(self):
        """Its snapshot is of the catalog before the import: neither the index of the catalog
        after it serves it, nor does it put its older index in that one's place."""
        self.analyse()
        reader = threading.Thread  # a request of its own thread, with its own connection
        seen, started, imported = {}, threading.Event(), threading.Event()

        def request_begun_before_the_import():
            with now.catalog_now(self.database) as catalog:
                started.set()
                imported.wait(30)
                seen["before"] = self.qb_verdict(catalog.analysis(self.scan))

        thread = reader(target=request_begun_before_the_import)
        thread.start()
        started.wait(30)
        self.import_qb_package()
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_driver", "1.0.0.1"))
        after = self.held()
        imported.set()
        thread.join(30)
        self.assertEqual(seen["before"], ("no_match", None))
        self.assertIs(self.held(), after)
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_driver", "1.0.0.1"))

    def test_a_stamp_read_outside_a_snapshot_never_labels_a_newer_catalog(self):
        reader = sqlite3.connect(self.db)
        self.addCleanup(reader.close)
        view, began = catalog_store.SqliteCatalog(reader), time.monotonic()
        stamp = catalog_store.stamp(reader)  # no read transaction holds it
        self.import_qb_package()
        self.assertIs(catalog_index.view_for(view, stamp, began), view)
        self.assertEqual(self.held().stamp, catalog_store.stamp(self.writer))
        self.assertEqual(self.qb_verdict(self.analyse()), ("no_driver", "1.0.0.1"))

    def test_a_database_in_memory_is_indexed_but_not_held(self):
        conn = sqlite3.connect(":memory:")
        self.addCleanup(conn.close)
        make_catalog_tables(conn)
        importing.import_folders(conn, [SAMPLES])
        view = catalog_store.SqliteCatalog(conn)
        with view.snapshot():
            index = catalog_index.view_for(view, catalog_store.stamp(conn), 0.0)
        self.assertIsInstance(index, catalog_index.CatalogIndex)
        self.assertNotIn("", catalog_index._held)
        self.assertEqual(analysed(index, self.scan), analysed(view, self.scan))


if __name__ == "__main__":
    unittest.main()
