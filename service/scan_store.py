"""Posted scans in SQLite: every field as received, the scan id and the time of arrival; and, once
the scan has been decoded, its summary (edition, version, hardware identifier, device count), so
that lists and the search for a computer's earlier scan read no payload."""

import datetime
import json
import sqlite3

_SCHEMA = """
CREATE TABLE IF NOT EXISTS scans (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scanid TEXT NOT NULL,
    received TEXT NOT NULL,
    content_type TEXT NOT NULL,
    body BLOB NOT NULL,
    fields TEXT NOT NULL
)
"""
# Added to databases of earlier versions as well; NULL until the scan is summarised.
_SUMMARY_COLUMNS = [("edition", "TEXT"), ("version", "TEXT"), ("hwid", "TEXT"),
                    ("devices", "INTEGER")]
SUMMARY_KEYS = [name for name, _ in _SUMMARY_COLUMNS]
_LISTED = "id, scanid, received, " + ", ".join(SUMMARY_KEYS)


def _listed(row) -> dict:
    keys = ["id", "scanid", "received"] + SUMMARY_KEYS
    return dict(zip(keys, row))


class ScanStore:
    def __init__(self, path: str):
        self.path = path
        with self._connect() as db:
            db.execute(_SCHEMA)
            present = {row[1] for row in db.execute("PRAGMA table_info(scans)")}
            for name, kind in _SUMMARY_COLUMNS:
                if name not in present:
                    db.execute("ALTER TABLE scans ADD COLUMN %s %s" % (name, kind))
            db.execute("CREATE INDEX IF NOT EXISTS scans_by_hwid ON scans (hwid, id)")

    def _connect(self):
        return sqlite3.connect(self.path, timeout=10)

    def add(self, scanid: str, content_type: str, body: bytes, fields: list) -> int:
        """Stores one scan; fields is the list of (name, value) pairs in posted order."""
        received = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds")
        with self._connect() as db:
            cursor = db.execute(
                "INSERT INTO scans (scanid, received, content_type, body, fields)"
                " VALUES (?, ?, ?, ?, ?)",
                (scanid, received, content_type, body, json.dumps(fields)))
            return cursor.lastrowid

    def set_summary(self, number: int, summary: dict):
        with self._connect() as db:
            db.execute("UPDATE scans SET %s WHERE id = ?"
                       % ", ".join("%s = ?" % k for k in SUMMARY_KEYS),
                       [summary[k] for k in SUMMARY_KEYS] + [number])

    def list(self) -> list:
        with self._connect() as db:
            rows = db.execute("SELECT id, scanid, received FROM scans ORDER BY id").fetchall()
        return [{"id": r[0], "scanid": r[1], "received": r[2]} for r in rows]

    def count(self) -> int:
        with self._connect() as db:
            return db.execute("SELECT COUNT(*) FROM scans").fetchone()[0]

    def newest(self, offset: int, limit: int) -> list:
        """Scans newest first, from the offset-th on, each with its summary (None until made)."""
        with self._connect() as db:
            rows = db.execute("SELECT %s FROM scans ORDER BY id DESC LIMIT ? OFFSET ?" % _LISTED,
                              (limit, offset)).fetchall()
        return [_listed(r) for r in rows]

    def unsummarised(self, below: int = None) -> list:
        """Numbers of the scans not yet summarised (all, or those numbered below `below`)."""
        with self._connect() as db:
            rows = db.execute("SELECT id FROM scans WHERE devices IS NULL AND id < ? ORDER BY id",
                              (below if below is not None else 2 ** 63 - 1,)).fetchall()
        return [r[0] for r in rows]

    def summary(self, number: int):
        with self._connect() as db:
            row = db.execute("SELECT %s FROM scans WHERE id = ?" % _LISTED, (number,)).fetchone()
        return _listed(row) if row else None

    def previous_of_hwid(self, number: int, hwid: str):
        """The latest summarised scan before `number` with this hardware identifier, or None."""
        if not hwid:
            return None
        with self._connect() as db:
            row = db.execute("SELECT %s FROM scans WHERE hwid = ? AND id < ? ORDER BY id DESC"
                             " LIMIT 1" % _LISTED, (hwid, number)).fetchone()
        return _listed(row) if row else None

    def get(self, key: str):
        """A scan by its number, or the latest one posted with that scan id."""
        number = int(key) if key.isascii() and key.isdigit() else None
        if number is not None and number >= 2 ** 63:  # past any stored number
            return None
        with self._connect() as db:
            if number is not None:
                row = db.execute("SELECT id, scanid, received, content_type, body, fields"
                                 " FROM scans WHERE id = ?", (number,)).fetchone()
            else:
                row = db.execute("SELECT id, scanid, received, content_type, body, fields"
                                 " FROM scans WHERE scanid = ? ORDER BY id DESC",
                                 (key,)).fetchone()
        if row is None:
            return None
        return {"id": row[0], "scanid": row[1], "received": row[2], "content_type": row[3],
                "body": row[4], "fields": json.loads(row[5])}
