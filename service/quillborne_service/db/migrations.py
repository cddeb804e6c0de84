"""The database's tables, versioned: PRAGMA user_version counts the migrations applied, and each
migration runs once, in order, in a transaction of its own, when the service opens the file.

MIGRATIONS is append-only: a migration's place in it is its version. Tables of another part of
the service come as a function of that part (taking the connection), appended here.
"""

import os
import sqlite3
import urllib.parse

from quillborne_service.catalog import store as catalog_store

# Added to databases of earlier versions as well; NULL until the scan is summarised.
SUMMARY_COLUMNS = [("edition", "TEXT"), ("version", "TEXT"), ("hwid", "TEXT"),
                   ("devices", "INTEGER")]


def _columns(db, table: str) -> set:
    return {row[1] for row in db.execute("PRAGMA table_info(%s)" % table)}


def received_scans(db):
    """Version 1: the scans as posted, with their summaries. Databases made before versions
    were counted have this table already, with or without the summary columns."""
    db.execute("CREATE TABLE IF NOT EXISTS scans ("
               " id INTEGER PRIMARY KEY AUTOINCREMENT, scanid TEXT NOT NULL,"
               " received TEXT NOT NULL, content_type TEXT NOT NULL, body BLOB NOT NULL,"
               " fields TEXT NOT NULL)")
    present = _columns(db, "scans")
    for name, kind in SUMMARY_COLUMNS:
        if name not in present:
            db.execute("ALTER TABLE scans ADD COLUMN %s %s" % (name, kind))
    db.execute("CREATE INDEX IF NOT EXISTS scans_by_hwid ON scans (hwid, id)")


def decoded_scans(db):
    """Version 2: each scan's decoded form (JSON, NULL until the decoder has read it), and the
    scan identifier indexed."""
    db.execute("ALTER TABLE scans ADD COLUMN decoded TEXT")
    db.execute("CREATE INDEX scans_by_scanid ON scans (scanid, id)")


MIGRATIONS = [
    received_scans,
    decoded_scans,
    catalog_store.create_catalog_tables,  # version 3: the driver catalog (catalog.py import)
    catalog_store.add_package_columns,  # version 4: extension packages, components, archives
]


class Unusable(Exception):
    """A file that cannot be the service's database; the reason, in a few words."""


class NewerDatabase(Unusable):
    pass


def check_file(path: str):
    """Raises Unusable for a path the service cannot take as its database: a folder, a file
    it may not read and write, one that is no SQLite database, a database of a later version.
    Only reads, so that a file refused is left as it was (switching it to WAL, or a migration,
    would write it). A missing file passes: opening it makes a new database."""
    if os.path.isdir(path):
        raise Unusable("a folder, not a database file")
    if not os.path.exists(path):
        return
    if not os.access(path, os.R_OK | os.W_OK):
        raise Unusable("no permission to read and write it")
    uri = "file:%s?mode=ro" % urllib.parse.quote(os.path.abspath(path))
    try:
        db = sqlite3.connect(uri, uri=True, timeout=30)
        try:
            version = version_of(db)
        finally:
            db.close()
    except sqlite3.DatabaseError as error:
        raise Unusable(str(error)) from None
    _refuse_later(version)


def _refuse_later(version: int):
    if version > len(MIGRATIONS):
        raise NewerDatabase("the database is at version %d; this service knows %d"
                            % (version, len(MIGRATIONS)))


def version_of(db) -> int:
    return db.execute("PRAGMA user_version").fetchone()[0]


def migrate(db: sqlite3.Connection) -> int:
    """Applies the migrations the database lacks; returns its version. `db` is in autocommit
    mode (isolation_level None): each migration is one transaction, which reads the version
    again, so two services opening one file at once apply each migration once."""
    while True:
        db.execute("BEGIN IMMEDIATE")
        try:
            version = version_of(db)
            _refuse_later(version)
            if version < len(MIGRATIONS):
                MIGRATIONS[version](db)
                db.execute("PRAGMA user_version = %d" % (version + 1))
            db.execute("COMMIT")
        except BaseException:
            db.execute("ROLLBACK")
            raise
        if version >= len(MIGRATIONS) - 1:
            return len(MIGRATIONS)
