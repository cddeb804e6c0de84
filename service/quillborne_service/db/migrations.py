"""The database's tables, versioned: PRAGMA user_version counts the migrations applied, and each
migration runs once, in order, in a transaction of its own, whenever a Database opens the file
(the service, and every catalog command).

MIGRATIONS is append-only: a migration's place in it is its version. Every table is made here,
the driver catalog's too: version 3 makes the catalog's tables, version 4 adds the package
columns. A migration of a table that an earlier version of the service may have made without
counting versions (the scans; a catalog an import filled before version 3) takes the table as
it finds it.
"""

import os
import sqlite3
import urllib.parse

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


# The driver catalog's tables as version 3 made them (version 4 adds the package columns).
_CATALOG_TABLES = """
CREATE TABLE IF NOT EXISTS catalog_packages (
    id INTEGER PRIMARY KEY,
    digest TEXT NOT NULL UNIQUE,
    md5 TEXT NOT NULL,
    inf_name TEXT NOT NULL,
    path TEXT NOT NULL,
    class TEXT NOT NULL,
    class_guid TEXT NOT NULL,
    provider TEXT NOT NULL,
    driver_date TEXT,
    driver_version TEXT NOT NULL,
    catalog_file TEXT NOT NULL,
    feature_scores TEXT NOT NULL,
    imported TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS catalog_packages_by_md5 ON catalog_packages (md5);
CREATE TABLE IF NOT EXISTS catalog_sections (
    id INTEGER PRIMARY KEY,
    package_id INTEGER NOT NULL,
    entry INTEGER NOT NULL,
    name TEXT NOT NULL,
    decoration TEXT
);
CREATE INDEX IF NOT EXISTS catalog_sections_by_package ON catalog_sections (package_id);
CREATE TABLE IF NOT EXISTS catalog_lines (
    id INTEGER PRIMARY KEY,
    package_id INTEGER NOT NULL,
    section_id INTEGER NOT NULL,
    description TEXT NOT NULL,
    install_section TEXT NOT NULL,
    hardware_id TEXT NOT NULL,
    compatible_ids TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS catalog_lines_by_package ON catalog_lines (package_id);
CREATE TABLE IF NOT EXISTS catalog_ids (
    id_upper TEXT NOT NULL,
    line_id INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    position INTEGER NOT NULL,
    package_id INTEGER NOT NULL,
    section_id INTEGER NOT NULL,
    description TEXT NOT NULL,
    install_section TEXT NOT NULL,
    PRIMARY KEY (id_upper, line_id, kind)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS catalog_ids_by_line ON catalog_ids (line_id);
CREATE TABLE IF NOT EXISTS catalog_state (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
"""
# Columns the ID index gained so that matching reads it alone, and their defaults while a
# catalog an import filled before version 3 is brought up to date.
_LINE_COLUMNS = (("package_id", "INTEGER NOT NULL DEFAULT 0"),
                 ("section_id", "INTEGER NOT NULL DEFAULT 0"),
                 ("description", "TEXT NOT NULL DEFAULT ''"),
                 ("install_section", "TEXT NOT NULL DEFAULT ''"))
# Columns catalog_packages gained in version 4: an extension package's ExtensionId ("" for a
# base package), the software components its install sections add (a JSON list of "SWC\\..."
# IDs), and where in an archive the INF was found (a JSON list of member paths, outermost
# archive first; [] for a file in a folder).
_PACKAGE_COLUMNS = (("extension_id", "TEXT NOT NULL DEFAULT ''"),
                    ("components", "TEXT NOT NULL DEFAULT '[]'"),
                    ("members", "TEXT NOT NULL DEFAULT '[]'"))


def catalog_tables(db):
    """Version 3: the driver catalog (catalog.py import fills it). A catalog an import filled
    before this version keeps its packages, and its ID index gets its lines' values from
    catalog_lines."""
    # One statement at a time: executescript would commit the migration's transaction.
    for statement in filter(str.strip, _CATALOG_TABLES.split(";")):
        db.execute(statement)
    missing = [(name, kind) for name, kind in _LINE_COLUMNS
               if name not in _columns(db, "catalog_ids")]
    for name, kind in missing:
        db.execute("ALTER TABLE catalog_ids ADD COLUMN %s %s" % (name, kind))
    if missing:
        db.execute("UPDATE catalog_ids SET package_id = l.package_id,"
                   " section_id = l.section_id, description = l.description,"
                   " install_section = l.install_section"
                   " FROM catalog_lines l WHERE l.id = catalog_ids.line_id")


def catalog_package_columns(db):
    """Version 4: extension packages, their components, and where in an archive a package was
    found. Packages stored before are read as base packages from folders until they are
    imported again (their class still tells an extension package). A database an earlier
    version of this step brought to version 3 may have the columns already."""
    present = _columns(db, "catalog_packages")
    for name, kind in _PACKAGE_COLUMNS:
        if name not in present:
            db.execute("ALTER TABLE catalog_packages ADD COLUMN %s %s" % (name, kind))


MIGRATIONS = [
    received_scans,  # version 1
    decoded_scans,  # version 2
    catalog_tables,  # version 3
    catalog_package_columns,  # version 4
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
