"""Switching a database file to WAL, which lets pages be read while scans or a catalog import
are written."""

import sqlite3
import time


def use_wal(conn: sqlite3.Connection, wait_s: float = 30.0) -> None:
    """Switches the file of conn to WAL, waiting up to wait_s for other connections.

    On a new file, switching while another connection writes it (a second service, or an
    import, opening the file at the same moment) fails at once with "database is locked":
    the switch already holds a read lock when it asks to write, and SQLite does not wait then
    (its busy time-out does not apply). A file already in WAL is not written, so this costs
    nothing after the first time."""
    deadline = time.monotonic() + wait_s
    while True:
        try:
            conn.execute("PRAGMA journal_mode=WAL")
            return
        except sqlite3.OperationalError as error:
            if "locked" not in str(error) or time.monotonic() >= deadline:
                raise
        time.sleep(0.005)
