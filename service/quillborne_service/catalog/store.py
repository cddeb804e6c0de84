"""The driver catalog in the service's SQLite database: the tables, writing read packages in
batches, and the indexed look-ups the matching makes.

The tables are made by the database's migrations (db/migrations.py, versions 3 and 4). A
package is known by the SHA-256 of its INF: storing one whose digest is already there replaces
it (the same file imported again is not doubled).

Matching reads through SqliteCatalog, over the thread's catalog reader of the Database
(Database.catalog_reader: a connection kept a thread).
"""

import contextlib
import datetime
import functools
import json
import types
from json.encoder import encode_basestring_ascii
from operator import itemgetter

from quillborne_service.db import wal_mode
from quillborne_service.drivers.catalog_model import CatalogPackage, CatalogSection, flatten
from quillborne_service.inf.decorations import parse_decoration
from quillborne_service.inf.versions import parse_version

_CHUNK = 500  # values bound in one IN (...), well below SQLite's limit


def tune_for_writing(conn):
    """WAL lets the service read while an import writes; NORMAL syncs once a checkpoint."""
    wal_mode.use_wal(conn)
    conn.execute("PRAGMA synchronous=NORMAL")
    conn.execute("PRAGMA cache_size=-32768")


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
    """The drivers.catalog_model view over the tables: every look-up goes through an index."""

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
        """drivers.catalog_model.HIT_FIELDS rows, read from the ID index alone. The IDs are asked
        for in order, so that each chunk reads neighbouring pages of the index."""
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
