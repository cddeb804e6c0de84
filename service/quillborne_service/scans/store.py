"""Posted scans in SQLite: every field as received, the scan id and the time of arrival; and, once
the decoder has read the scan, its decoded form and its summary (edition, version, hardware
identifier, device count), so that pages and lists read no payload.

It reads and writes through the Database it is given (db/database.py): writes through its one
write connection, one at a time; reads through the thread's own read-only connection, so no
read can write. The file is in WAL mode: reads never wait for the writer. The tables are made
and migrated by db/migrations.py.
"""

import datetime
import json

from quillborne_service.db import migrations

SUMMARY_KEYS = [name for name, _ in migrations.SUMMARY_COLUMNS]
_LISTED = ["id", "scanid", "received"] + SUMMARY_KEYS
_REPORTED = _LISTED + ["content_type", "decoded"]
_STORED = ["id", "scanid", "received", "content_type", "fields"]
# SQLite's integers are 64-bit: no stored scan has a larger number.
_LARGEST_NUMBER = 2 ** 63 - 1


def _row(keys: list, row) -> dict:
    return dict(zip(keys, row)) if row is not None else None


class ScanStore:
    def __init__(self, database):
        self.database = database

    # --- writing ---------------------------------------------------------------------------

    def _write(self, sql: str, values) -> int:
        with self.database.write() as writer:
            return writer.execute(sql, values).lastrowid

    def add(self, scanid: str, content_type: str, body: bytes, fields: list) -> int:
        """Stores one scan; fields is the list of (name, value) pairs in posted order."""
        received = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds")
        # ensure_ascii off: a posted byte past ASCII takes two bytes stored, not six.
        return self._write("INSERT INTO scans (scanid, received, content_type, body, fields)"
                           " VALUES (?, ?, ?, ?, ?)",
                           (scanid, received, content_type, body,
                            json.dumps(fields, ensure_ascii=False)))

    def set_decoded(self, number: int, decoded: str, summary: dict):
        """The decoded scan (JSON text) and its summary."""
        self._write("UPDATE scans SET decoded = ?, %s WHERE id = ?"
                    % ", ".join("%s = ?" % k for k in SUMMARY_KEYS),
                    [decoded] + [summary[k] for k in SUMMARY_KEYS] + [number])

    # --- reading ---------------------------------------------------------------------------

    def _one(self, sql: str, values=()):
        # Read to the end, so the statement ends and the next read sees the latest writes.
        rows = self._all(sql, values)
        return rows[0] if rows else None

    def _all(self, sql: str, values=()) -> list:
        return self.database.reader().execute(sql, values).fetchall()

    def list(self) -> list:
        rows = self._all("SELECT id, scanid, received FROM scans ORDER BY id")
        return [{"id": r[0], "scanid": r[1], "received": r[2]} for r in rows]

    def count(self) -> int:
        return self._one("SELECT COUNT(*) FROM scans")[0]

    def newest(self, offset: int, limit: int) -> list:
        """Scans newest first, from the offset-th on, each with its summary (None until made)."""
        rows = self._all("SELECT %s FROM scans ORDER BY id DESC LIMIT ? OFFSET ?"
                         % ", ".join(_LISTED), (limit, offset))
        return [_row(_LISTED, r) for r in rows]

    def unsummarised(self, below: int = None) -> list:
        """Numbers of the scans not yet summarised (all, or those numbered below `below`)."""
        rows = self._all("SELECT id FROM scans WHERE devices IS NULL AND id < ? ORDER BY id",
                         (below if below is not None else _LARGEST_NUMBER,))
        return [r[0] for r in rows]

    def unfinished(self) -> list:
        """Numbers of the scans not yet decoded or not yet summarised, oldest first."""
        rows = self._all("SELECT id FROM scans WHERE decoded IS NULL OR devices IS NULL"
                         " ORDER BY id")
        return [r[0] for r in rows]

    def previous_of_hwid(self, number: int, hwid: str):
        """The latest summarised scan before `number` with this hardware identifier, or None."""
        if not hwid:
            return None
        return _row(_LISTED, self._one(
            "SELECT %s FROM scans WHERE hwid = ? AND id < ? ORDER BY id DESC LIMIT 1"
            % ", ".join(_LISTED), (hwid, number)))

    def number_of_scanid(self, scanid: str):
        """The number of the latest scan posted with this scan id, or None."""
        row = self._one("SELECT id FROM scans WHERE scanid = ? ORDER BY id DESC LIMIT 1",
                        (scanid,))
        return row[0] if row else None

    def state(self, number: int):
        """A scan's summary, content type, and whether the writer has read it ("ready")."""
        if not 0 < number <= _LARGEST_NUMBER:
            return None
        row = self._one("SELECT %s, content_type, decoded IS NOT NULL AND devices IS NOT NULL"
                        " FROM scans WHERE id = ?" % ", ".join(_LISTED), (number,))
        return _row(_LISTED + ["content_type", "ready"], row)

    def decoded_text(self, number: int) -> str:
        """The decoded scan as stored (JSON text), or None."""
        row = self._one("SELECT decoded FROM scans WHERE id = ?", (number,))
        return row[0] if row else None

    def reported(self, number: int):
        """What a page of the scan reads: its summary, content type and decoded form (JSON text,
        None until decoded); not the posted body."""
        if not 0 < number <= _LARGEST_NUMBER:
            return None
        return _row(_REPORTED, self._one(
            "SELECT %s FROM scans WHERE id = ?" % ", ".join(_REPORTED), (number,)))

    def stored(self, number: int):
        """The scan as posted: its fields as (name, value) pairs in posted order."""
        if not 0 < number <= _LARGEST_NUMBER:
            return None
        scan = _row(_STORED, self._one("SELECT %s FROM scans WHERE id = ?" % ", ".join(_STORED),
                                       (number,)))
        if scan is not None:
            scan["fields"] = json.loads(scan["fields"])
        return scan

    def fields_text(self, number: int) -> str:
        """The posted fields as stored: JSON text of the (name, value) pairs."""
        return self._one("SELECT fields FROM scans WHERE id = ?", (number,))[0]
