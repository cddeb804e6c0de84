"""The driver catalog in the service's SQLite database: the tables, writing read packages in
batches, and the indexed look-ups the matching makes.

create_catalog_tables() makes every table and index and may run any number of times, so it can
be one step of the database's migrations (it also brings a catalog filled by an earlier layout
up to date). A package is known by the SHA-256 of its INF: storing one whose digest is already
there replaces it (the same file imported again is not doubled).

Matching reads through SqliteCatalog; a service keeps one per thread (thread_view).
"""

import contextlib
import datetime
import functools
import json
import sqlite3
import threading
import types
from json.encoder import encode_basestring_ascii
from operator import itemgetter

from quillborne_service.db import wal_mode
from quillborne_service.drivers.catalog_model import CatalogPackage, CatalogSection, flatten
from quillborne_service.inf.decorations import parse_decoration
from quillborne_service.inf.versions import parse_version

_TABLES = """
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
    imported TEXT NOT NULL,
    extension_id TEXT NOT NULL DEFAULT '',
    components TEXT NOT NULL DEFAULT '[]',
    members TEXT NOT NULL DEFAULT '[]'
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
_CHUNK = 500  # values bound in one IN (...), well below SQLite's limit


# Columns the ID index gained so that matching reads it alone, and their defaults while a
# catalog filled before is brought up to date.
_LINE_COLUMNS = (("package_id", "INTEGER NOT NULL DEFAULT 0"),
                 ("section_id", "INTEGER NOT NULL DEFAULT 0"),
                 ("description", "TEXT NOT NULL DEFAULT ''"),
                 ("install_section", "TEXT NOT NULL DEFAULT ''"))


def create_catalog_tables(conn):
    # One statement at a time: executescript would commit the transaction of a migration that
    # calls this.
    for statement in filter(str.strip, _TABLES.split(";")):
        conn.execute(statement)
    _add_line_columns(conn)
    add_package_columns(conn)


# Columns catalog_packages gained, added to a catalog filled before them: an extension
# package's ExtensionId ("" for a base package), the software components its
# install sections add (a JSON list of "SWC\\..." IDs), and where in an archive the INF was
# found (a JSON list of member paths, outermost archive first; [] for a file in a folder).
_PACKAGE_COLUMNS = (("extension_id", "TEXT NOT NULL DEFAULT ''"),
                    ("components", "TEXT NOT NULL DEFAULT '[]'"),
                    ("members", "TEXT NOT NULL DEFAULT '[]'"))


def add_package_columns(conn):
    """Brings catalog_packages of an earlier layout up to date; a catalog filled before keeps
    its packages, read as base packages from folders until they are imported again (their
    class still tells an extension package)."""
    have = {row[1] for row in conn.execute("PRAGMA table_info(catalog_packages)")}
    for name, kind in _PACKAGE_COLUMNS:
        if name not in have:
            conn.execute("ALTER TABLE catalog_packages ADD COLUMN %s %s" % (name, kind))


def _add_line_columns(conn):
    """A catalog filled before the ID index carried its lines' values gets them from
    catalog_lines, in one transaction, so that no half-filled index is ever read."""
    have = {row[1] for row in conn.execute("PRAGMA table_info(catalog_ids)")}
    missing = [(name, kind) for name, kind in _LINE_COLUMNS if name not in have]
    if not missing:
        return
    if conn.in_transaction:  # a migration's: it commits or rolls back all of it
        _fill_line_columns(conn, missing)
        return
    conn.execute("BEGIN IMMEDIATE")
    try:
        _fill_line_columns(conn, missing)
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise


def _fill_line_columns(conn, missing: list):
    for name, kind in missing:
        conn.execute("ALTER TABLE catalog_ids ADD COLUMN %s %s" % (name, kind))
    conn.execute("UPDATE catalog_ids SET package_id = l.package_id,"
                 " section_id = l.section_id, description = l.description,"
                 " install_section = l.install_section"
                 " FROM catalog_lines l WHERE l.id = catalog_ids.line_id")


def tune_for_writing(conn):
    """WAL lets the service read while an import writes; NORMAL syncs once a checkpoint."""
    wal_mode.use_wal(conn)
    conn.execute("PRAGMA synchronous=NORMAL")
    conn.execute("PRAGMA cache_size=-32768")


def tune_for_reading(conn):
    """A page cache and memory map that hold the catalog's index, so that matching a scan
    reads no page twice and makes no system call for one (64 MiB, 256 MiB). They pay off on a
    connection that is kept: on a new one, mapping the file and faulting its pages in again
    costs about as much as the match itself (see thread_view)."""
    conn.execute("PRAGMA cache_size=-65536")
    conn.execute("PRAGMA mmap_size=268435456")


_threads = threading.local()


def thread_view(path: str):
    """A SqliteCatalog over this thread's own connection to the database at path, opened and
    tuned for reading the first time the thread asks: a page that shows a match calls this on
    each request rather than connecting afresh."""
    views = getattr(_threads, "views", None)
    if views is None:
        views = _threads.views = {}
    if path not in views:
        conn = sqlite3.connect(path, timeout=10)
        tune_for_reading(conn)
        views[path] = SqliteCatalog(conn)
    return views[path]


def _chunks(values: list):
    for start in range(0, len(values), _CHUNK):
        yield values[start:start + _CHUNK]


def _marks(values: list) -> str:
    return ",".join("?" * len(values))


def _next_id(conn, table: str) -> int:
    return conn.execute("SELECT COALESCE(MAX(id), 0) + 1 FROM %s" % table).fetchone()[0]


def delete_packages(conn, digests: list) -> int:
    """Removes the packages with these digests and their rows; how many there were."""
    ids = [row[0] for chunk in _chunks(digests) for row in conn.execute(
        "SELECT id FROM catalog_packages WHERE digest IN (%s)" % _marks(chunk), chunk)]
    for chunk in _chunks(ids):
        marks = _marks(chunk)
        conn.execute("DELETE FROM catalog_ids WHERE line_id IN (SELECT id FROM catalog_lines"
                     " WHERE package_id IN (%s))" % marks, chunk)
        for table in ("catalog_lines", "catalog_sections"):
            conn.execute("DELETE FROM %s WHERE package_id IN (%s)" % (table, marks), chunk)
        conn.execute("DELETE FROM catalog_packages WHERE id IN (%s)" % marks, chunk)
    return len(ids)


def _package_row(number: int, stored) -> tuple:
    p = stored.package
    return (number, stored.digest, stored.md5.upper(), p.name, stored.path, p.class_name,
            p.class_guid, p.provider, p.driver_date.isoformat() if p.driver_date else None,
            p.driver_version_text, p.catalog_file, json.dumps(p.feature_scores), stored.imported,
            p.extension_id, json.dumps(p.components), json.dumps(list(stored.members)))


def _json_texts(texts) -> str:
    """json.dumps of a list of strings, as it writes them, without its general encoder."""
    return "[%s]" % ", ".join(map(encode_basestring_ascii, texts))


def _rows(batch: list, package_id: int, section_id: int, line_id: int) -> dict:
    """The rows of a batch of read packages, numbered from the ids given; the ID index's rows
    in the order of its key, which SQLite inserts into neighbouring pages."""
    packages, sections, lines, ids = [], [], [], []
    for stored in batch:
        packages.append(_package_row(package_id, stored))
        flat = flatten(stored.package)
        first_section, first_line = section_id, len(lines)
        for entry, name, decoration in flat.sections:
            sections.append((section_id, package_id, entry, name, decoration))
            section_id += 1
        for index, description, install, hardware_id, compatible in flat.lines:
            lines.append((line_id, package_id, first_section + index, description, install,
                          hardware_id, _json_texts(compatible)))
            line_id += 1
        for index, id_upper, kind, position in flat.ids:
            line = lines[first_line + index]
            ids.append((id_upper, line[0], kind, position, package_id, line[2], line[3],
                        line[4]))
        package_id += 1
    ids.sort(key=itemgetter(0))
    return {"packages": packages, "sections": sections, "lines": lines, "ids": ids}


def write_packages(conn, batch: list) -> int:
    """Stores read packages (objects with package, digest, md5, path, imported) in one
    transaction, replacing those already stored with the same digest; how many it replaced."""
    conn.execute("BEGIN IMMEDIATE")
    try:
        replaced = delete_packages(conn, [stored.digest for stored in batch])
        _insert_rows(conn, _rows(batch, *(_next_id(conn, table) for table in (
            "catalog_packages", "catalog_sections", "catalog_lines"))))
        _count_write(conn)
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return replaced


def _insert_rows(conn, rows: dict):
    conn.executemany("INSERT INTO catalog_packages VALUES (%s)" % ", ".join("?" * 16),
                     rows["packages"])
    conn.executemany("INSERT INTO catalog_sections VALUES (?, ?, ?, ?, ?)", rows["sections"])
    conn.executemany("INSERT INTO catalog_lines VALUES (?, ?, ?, ?, ?, ?, ?)", rows["lines"])
    conn.executemany("INSERT OR IGNORE INTO catalog_ids (id_upper, line_id, kind, position,"
                     " package_id, section_id, description, install_section)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows["ids"])


def mark_filled(conn, moment: datetime.datetime = None):
    moment = moment or datetime.datetime.now(datetime.timezone.utc)
    with conn:
        conn.execute("INSERT OR REPLACE INTO catalog_state VALUES ('last_filled', ?)",
                     (moment.isoformat(timespec="seconds"),))


def last_filled(conn):
    """When an import last stored packages (ISO time, UTC), or None."""
    row = conn.execute("SELECT value FROM catalog_state WHERE key = 'last_filled'").fetchone()
    return row[0] if row else None


def _count_write(conn):
    """Counts the batches written: a batch that replaces the highest package with the same
    content from another place leaves the count, the highest id and (within a second) the
    time as they were, and only this tells the catalog changed."""
    conn.execute("INSERT INTO catalog_state VALUES ('writes', '1') ON CONFLICT (key)"
                 " DO UPDATE SET value = CAST(value AS INTEGER) + 1")


def stamp(conn) -> tuple:
    """What changes whenever the catalog's packages change: (last filled, how many packages,
    the highest package id, how many batches were written). A page made from the catalog, and
    the catalog's index in memory, are kept under it."""
    count, highest = conn.execute("SELECT COUNT(*), MAX(id) FROM catalog_packages").fetchone()
    writes = conn.execute("SELECT value FROM catalog_state WHERE key = 'writes'").fetchone()
    return last_filled(conn), count, highest, int(writes[0]) if writes else 0


def counts(conn) -> dict:
    return {"packages": conn.execute("SELECT COUNT(*) FROM catalog_packages").fetchone()[0],
            "lines": conn.execute("SELECT COUNT(*) FROM catalog_lines").fetchone()[0]}


_HITS = ("SELECT id_upper, kind, position, line_id, package_id, section_id, description,"
         " install_section FROM catalog_ids WHERE id_upper IN (%s)")


class SqliteCatalog:
    """The catalog_model view over the tables: every look-up goes through an index."""

    def __init__(self, conn):
        self.conn = conn

    @contextlib.contextmanager
    def snapshot(self):
        """The look-ups of one match in one read transaction, so that an import committing
        meanwhile cannot make them disagree (hits naming packages no longer there)."""
        if self.conn.in_transaction:
            yield
            return
        self.conn.execute("BEGIN")
        try:
            yield
        finally:
            self.conn.execute("COMMIT")

    def hits(self, ids_upper) -> list:
        """catalog_model.HIT_FIELDS rows, read from the ID index alone. The IDs are asked for
        in order, so that each chunk reads neighbouring pages of the index."""
        rows = []
        for chunk in _chunks(sorted(set(ids_upper))):
            rows += self.conn.execute(_HITS % _marks(chunk), chunk).fetchall()
        return rows

    def sections_of(self, package_ids) -> dict:
        found = {}
        for chunk in _chunks(sorted(set(package_ids))):
            for row in self.conn.execute(
                    "SELECT id, package_id, entry, name, decoration FROM catalog_sections"
                    " WHERE package_id IN (%s)" % _marks(chunk), chunk):
                decoration = _decoration(row[4]) if row[4] is not None else None
                found.setdefault(row[1], []).append(CatalogSection(*row[:4], decoration))
        return found

    def packages(self, package_ids) -> dict:
        found = {}
        for chunk in _chunks(sorted(set(package_ids))):
            for row in self.conn.execute(
                    "SELECT id, digest, md5, inf_name, provider, class, driver_date,"
                    " driver_version, feature_scores, extension_id, components, path, members"
                    " FROM catalog_packages WHERE id IN (%s)"
                    % _marks(chunk), chunk):
                found[row[0]] = _package(row)
        return found


@functools.lru_cache(maxsize=1024)
def _decoration(text: str):
    """Decorations repeat from package to package: each text is parsed once."""
    return parse_decoration(text)


def _package(row) -> CatalogPackage:
    date = datetime.date.fromisoformat(row[6]) if row[6] else None
    return CatalogPackage(row[0], row[1], row[2], row[3], row[4], row[5], date, row[7],
                          parse_version(row[7]), _feature_scores(row[8]), row[9],
                          _json_tuple(row[10]), row[11], _json_tuple(row[12]))


@functools.lru_cache(maxsize=1024)
def _json_tuple(text: str) -> tuple:
    """A stored JSON list as a tuple (shared read-only: most packages store "[]")."""
    return tuple(json.loads(text))


@functools.lru_cache(maxsize=1024)
def _feature_scores(text: str):
    """A package's FeatureScores, read-only: most packages state none, and those that do
    repeat the same few, so each text is parsed once and its mapping shared."""
    return types.MappingProxyType(json.loads(text))
