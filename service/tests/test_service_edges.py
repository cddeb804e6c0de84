"""The service at its edges, one row each: a database file it cannot take (for the service and
both catalog commands: one line and a non-zero exit, the file as it was)."""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, ".."), HERE]

import schema  # noqa: E402
from catalog_scan import SAMPLES  # noqa: E402

SERVICE = os.path.join(HERE, "..")
LATER = len(schema.MIGRATIONS) + 1


# Root may read and write any file: a file of no permission is opened as nobody.
AS_NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def run(program: str, *arguments, user=()) -> subprocess.CompletedProcess:
    return subprocess.run(list(user) + [sys.executable, os.path.join(SERVICE, program)]
                          + list(arguments), capture_output=True, text=True, timeout=60)


def commands(path: str) -> list:
    """(name, arguments) of each command that opens the database at `path`."""
    return [("server.py", ["server.py", "--port", "0", "--db", path]),
            ("catalog.py import", ["catalog.py", "import", "--quiet", "--db", path, SAMPLES]),
            ("catalog.py status", ["catalog.py", "status", "--db", path])]


def not_a_database(path: str):
    with open(path, "wb") as f:
        f.write(b"Notes on the drivers of the office's computers.\n" * 200)


def later_version(path: str):
    with sqlite3.connect(path) as db:
        db.execute("PRAGMA user_version = %d" % LATER)
    db.close()


def no_permission(path: str):
    not_a_database(path)
    os.chmod(path, 0)


def snapshot(path: str):
    """What must not change: a file's bytes and time of change, or a folder's names."""
    if os.path.isdir(path):
        return sorted(os.listdir(path)), os.stat(path).st_mtime_ns
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


class Databases(unittest.TestCase):
    def rows(self):
        return [
            # (the file, how it is made, words its line must say)
            ("a file that is not a database", not_a_database, "not a database"),
            ("a folder", os.mkdir, "folder"),
            ("a file of no permission", no_permission, "permission"),
            ("a database of a later version", later_version,
             "the database is at version %d; this service knows %d"
             % (LATER, len(schema.MIGRATIONS))),
        ]

    def test_a_file_the_service_cannot_take_is_said_in_one_line_and_left_as_it_was(self):
        for what, make, words in self.rows():
            for name, arguments in commands("PATH"):
                with self.subTest(what, command=name), tempfile.TemporaryDirectory() as folder:
                    user = ()
                    if make is no_permission and os.geteuid() == 0:
                        if not shutil.which(AS_NOBODY[0]):
                            self.skipTest("root reads and writes any file, and no setpriv")
                        os.chmod(folder, 0o755)
                        user = AS_NOBODY
                    path = os.path.join(folder, "scans.sqlite")
                    make(path)
                    before = snapshot(path)
                    result = run(*[path if a == "PATH" else a for a in arguments], user=user)
                    lines = result.stderr.strip().splitlines()
                    self.assertNotEqual(result.returncode, 0)
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertIn(path, lines[0])
                    self.assertIn(words, lines[0])
                    self.assertEqual(snapshot(path), before)
                    self.assertEqual(sorted(os.listdir(folder)), ["scans.sqlite"])

    def test_status_of_a_missing_file_makes_none(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "scans.sqlite")
            result = run("catalog.py", "status", "--db", path)
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (1, "Driver catalog: none in %s\n" % path, ""))
            self.assertEqual(os.listdir(folder), [])

    def test_the_catalog_commands_bring_an_earlier_database_up_to_date(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "scans.sqlite")
            with sqlite3.connect(path) as db:
                schema.received_scans(db)
                db.execute("PRAGMA user_version = 1")
            db.close()
            self.assertEqual(run("catalog.py", "import", "--quiet", "--db", path,
                                 SAMPLES).returncode, 0)
            self.assertEqual(run("catalog.py", "status", "--db", path).returncode, 0)
            with sqlite3.connect(path) as db:
                self.assertEqual(schema.version_of(db), len(schema.MIGRATIONS))
                self.assertIn("decoded", {row[1] for row in db.execute("PRAGMA table_info(scans)")})
            db.close()


if __name__ == "__main__":
    unittest.main()
