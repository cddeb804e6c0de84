"""The service's database file, opened once: one Database object a file, as the service, every
catalog command and the tests open it.

It checks the file before it writes anything (a folder, a file it may not read and write, one
that is no SQLite database, or one of a later version is refused, left as it was), switches it
to WAL, and applies the migrations it lacks. It then owns the connections: the one write
connection, used by one writer at a time (write()), and each thread's read-only connections,
made the first time the thread asks: one for the scans (reader()), whose reads each see the
latest writes, and one for the catalog (catalog_reader()), tuned to hold the catalog's index
and read in one snapshot a request. Reads never write; close() closes them all.
"""

import contextlib
import pathlib
import sqlite3
import threading

from quillborne_service.db import migrations, wal_mode


class Database:
    def __init__(self, path: str):
        migrations.check_file(path)
        self.path = path
        self._write_lock = threading.Lock()
        self._writer = sqlite3.connect(path, timeout=30, isolation_level=None,
                                       check_same_thread=False)
        try:
            wal_mode.use_wal(self._writer)
            migrations.migrate(self._writer)
        except BaseException:
            self._writer.close()
            raise
        self._reader_uri = pathlib.Path(path).absolute().as_uri() + "?mode=ro"
        self._threads = threading.local()
        self._opened = []  # every reader made, closed with the database
        self._opened_lock = threading.Lock()

    @contextlib.contextmanager
    def write(self):
        """The write connection (autocommit: a statement is a transaction unless the caller
        begins one), for one writer at a time."""
        with self._write_lock:
            yield self._writer

    def reader(self) -> sqlite3.Connection:
        """This thread's read-only connection for the scans."""
        return self._thread_reader("scans", timeout=30)

    def catalog_reader(self) -> sqlite3.Connection:
        """This thread's read-only connection for the catalog, with a page cache and a memory
        map that hold the catalog's index (64 MiB, 256 MiB), so that matching a scan reads no
        page twice and makes no system call for one. They pay off on a connection that is kept:
        on a new one, mapping the file and faulting its pages in again costs about as much as
        the match itself."""
        return self._thread_reader("catalog", timeout=10, pragmas=(
            "PRAGMA cache_size=-65536", "PRAGMA mmap_size=268435456"))

    def _thread_reader(self, kind: str, timeout: float, pragmas=()) -> sqlite3.Connection:
        conn = getattr(self._threads, kind, None)
        if conn is None:
            conn = sqlite3.connect(self._reader_uri, uri=True, timeout=timeout,
                                   check_same_thread=False)
            for pragma in pragmas:
                conn.execute(pragma)
            setattr(self._threads, kind, conn)
            with self._opened_lock:
                self._opened.append(conn)
        return conn

    def close(self):
        """Closes the write connection and every thread's readers."""
        with self._write_lock:
            self._writer.close()
        with self._opened_lock:
            opened, self._opened = self._opened, []
        for conn in opened:
            conn.close()
