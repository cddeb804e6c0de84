"""A computer whose devices the sample driver catalog (service/catalog_samples) knows, and that
catalog imported into a database, for the tests of the report with a catalog."""

import contextlib
import os
import sqlite3

from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from quillborne_service.db import migrations
from quillborne_service.db.database import Database

from report_samples import Sample

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalog_samples")
HWID = "QB-CATALOG-PC"
DRIVEN = "Quillborne test device"
BARE = "Quillborne bare device"
HOSTILE = "Quillborne hostile values"
HUB = "Generic USB Hub"
DEVICES = [
    # The tests' own driver: the sample catalog has a line with a better FeatureScore for it.
    Sample(DRIVEN, "System", "1.2.3.4", "Quillborne Test", "1-15-2024", "ROOT\\SYSTEM\\0001",
           "{4d36e97d-e325-11ce-bfc1-08002be10318}\\0040", "oem3.inf", ("ROOT\\QBE2E_DRIVEN",)),
    # No driver: a line with the device's ID as its compatible ID fits.
    Sample(BARE, "", instance="ROOT\\UNKNOWN\\0002", hwids=("ROOT\\QBE2E_BARE",), problem="28"),
    # The catalog's best is the package installed.
    Sample(HOSTILE, "System", "5.6.7.8", "Hostile SZ Provider", "2-29-2024",
           "ROOT\\SYSTEM\\0003", "{4d36e97d-e325-11ce-bfc1-08002be10318}\\0041",
           "qbhostile_sz.inf", ("ROOT\\QBH_SZ",)),
    # Nothing in the catalog for it. A two-digit month: the widest date the date column holds.
    Sample(HUB, "USB", "10.0.19041.1", "Microsoft", "12-21-2006", "USB\\VID_05E3&PID_0608\\5&1",
           "{36fc9e60-c465-11cf-8056-444553540000}\\0007", "usb.inf", ("USB\\VID_05E3&PID_0608",)),
]

# A board that Microsoft's driver samples (driver_samples/) have a base package and two
# extension packages for.
FX2 = "OSR USB FX2 board"
FX2_DEVICES = [Sample(FX2, "USB", hwids=("USB\\VID_0547&PID_1002&REV_0000",
                                         "USB\\VID_0547&PID_1002"),
                      compat=("USB\\Class_ff&SubClass_00&Prot_00", "USB\\Class_ff"),
                      instance="USB\\VID_0547&PID_1002\\5&1", problem="28")]


def import_samples(db: str, folder: str = SAMPLES, problems_allowed: bool = False):
    """The sample catalog (or the INF files of folder) imported into the database at db, as
    catalog.py import does; a file refused fails the test unless problems_allowed (real
    packages hold files Windows refuses)."""
    with contextlib.closing(Database(db)) as database, database.write() as conn:
        summary = importing.import_folders(conn, [folder])
    if summary.problems and not problems_allowed:
        raise AssertionError("sample catalog: %s" % summary.problems)
    return summary


def make_catalog_tables(conn):
    """The catalog's tables on a connection to a file that holds a catalog alone: the catalog's
    migrations (versions 3 and 4), which take the tables they find as they are."""
    migrations.catalog_tables(conn)
    migrations.catalog_package_columns(conn)
    conn.commit()  # what the migrations wrote, which began a transaction of Python's


def packages_in(db: str) -> int:
    conn = sqlite3.connect(db)
    try:
        return catalog_store.counts(conn)["packages"]
    finally:
        conn.close()
