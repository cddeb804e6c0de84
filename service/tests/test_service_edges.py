"""The service at its edges, one row each: a database file it cannot take (for the service and
both catalog commands: one line and a non-zero exit, the file as it was), a post over the limit
sent whole before its answer is read (the 413 page, not a reset; and in Chromium), and
connections held open without a byte sent (a normal request still answered at once, and they
let go sooner than one that is sending)."""

import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))

import over_limit_chromium
import report_browser
from quillborne_service.db import migrations
from catalog_scan import SAMPLES
from test_service_connections import RunningService

SERVICE = os.path.join(HERE, "..")
LIMIT = 4 * 1024 * 1024
LATER = len(migrations.MIGRATIONS) + 1


# Root may read and write any file: a file of no permission is opened as nobody.
AS_NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def run(program: str, *arguments, user=()) -> subprocess.CompletedProcess:
    """A front door of service/ (server.py, catalog.py), or with "-m" a module of the package
    run from service/."""
    command = ["-m"] if program == "-m" else [os.path.join(SERVICE, program)]
    return subprocess.run(list(user) + [sys.executable] + command + list(arguments),
                          capture_output=True, text=True, timeout=60, cwd=SERVICE)


def commands(path: str) -> list:
    """(name, arguments) of each command that opens the database at `path`."""
    return [("server.py", ["server.py", "--port", "0", "--db", path]),
            ("catalog.py import", ["catalog.py", "import", "--quiet", "--db", path, SAMPLES]),
            ("catalog.py status", ["catalog.py", "status", "--db", path]),
            ("-m quillborne_service", ["-m", "quillborne_service", "--port", "0", "--db", path]),
            ("-m quillborne_service.catalog_command import",
             ["-m", "quillborne_service.catalog_command", "import", "--quiet", "--db", path,
              SAMPLES]),
            ("-m quillborne_service.catalog_command status",
             ["-m", "quillborne_service.catalog_command", "status", "--db", path])]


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
             % (LATER, len(migrations.MIGRATIONS))),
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
                migrations.received_scans(db)
                db.execute("PRAGMA user_version = 1")
            db.close()
            self.assertEqual(run("catalog.py", "import", "--quiet", "--db", path,
                                 SAMPLES).returncode, 0)
            self.assertEqual(run("catalog.py", "status", "--db", path).returncode, 0)
            with sqlite3.connect(path) as db:
                self.assertEqual(migrations.version_of(db), len(migrations.MIGRATIONS))
                self.assertIn("decoded", {row[1] for row in db.execute("PRAGMA table_info(scans)")})
            db.close()


def post_over_limit(port: int, letters: int, framing: str) -> bytes:
    """Sends a post of `letters` letters, as a browser sends a form: its header and its whole
    body (by its length, or in chunks), then reads the answer to the end. With "expect", sends
    the header asking for "100 Continue" and reads the answer first, as curl does."""
    body = b"drivers=" + b"a" * letters
    length = ("Transfer-Encoding: chunked" if framing == "chunks"
              else "Content-Length: %d" % len(body))
    if framing == "chunks":
        body = b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)
    head = ("POST /scan/desktop.php?scanid=BIG HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n%s\r\n%s\r\n"
            % (port, length, "Expect: 100-continue\r\n" if framing == "expect" else "")).encode()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(head if framing == "expect" else head + body)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return answer
            answer += chunk


class OverLimit(RunningService):
    deadline = 30

    def test_a_post_over_the_limit_gets_the_413_page(self):
        for letters, framing in [(LIMIT, "length"), (3 * LIMIT, "length"), (LIMIT, "chunks"),
                                 (LIMIT, "expect")]:
            with self.subTest(letters=letters, framing=framing):
                answer = post_over_limit(self.port, letters, framing)
                self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:200])
                self.assertIn(b"<title>Too large", answer)
                self.assertIn(b"Content-Security-Policy: default-src 'self'", answer)
        self.assertEqual(self.get("/scans.json"), (200, b"[]"))

    def test_a_post_far_over_the_limit_is_read_only_so_far(self):
        body_length = 1024 ** 3
        sent = 0
        with socket.create_connection(("127.0.0.1", self.port), timeout=30) as s:
            s.sendall(("POST /scan/desktop.php?scanid=HUGE HTTP/1.1\r\nHost: %s\r\n"
                       "Content-Length: %d\r\n\r\n" % (self.host, body_length)).encode())
            chunk = b"a" * 65536
            try:
                while sent < body_length:
                    sent += s.send(chunk)
            except OSError:
                pass
        # What the service reads and drops, and what the two sockets' buffers hold.
        self.assertLess(sent, 8 * LIMIT)
        self.assertEqual(self.get("/")[0], 200)

    def test_chromium_shows_the_413_page_of_a_form_over_the_limit(self):
        if report_browser.chromium() is None:
            self.skipTest("no Chromium on this machine")
        text = over_limit_chromium.shown_text("http://%s" % self.host)
        self.assertIn("Too large", text)
        self.assertNotIn("waitress", text)


def held(case: RunningService, count: int) -> list:
    """`count` connections to the service that send nothing, closed when the test ends."""
    sockets = [socket.create_connection(("127.0.0.1", case.port)) for _ in range(count)]
    case.addCleanup(lambda: [s.close() for s in sockets])
    return sockets


class HeldConnections(RunningService):
    """The service with its own deadlines."""
    deadline = 30

    def test_a_request_is_answered_while_75_silent_connections_are_held(self):
        held(self, 75)
        began = time.monotonic()
        with urllib.request.urlopen("http://%s/scans.json" % self.host, timeout=60) as r:
            self.assertEqual(r.status, 200)
        # Not held until silent connections are let go.
        self.assertLess(time.monotonic() - began, 5)


class SilentConnections(RunningService):
    deadline = 4
    idle = 1
    config = {"IDLE_SECONDS": idle}

    def test_a_silent_connection_goes_before_one_that_is_sending(self):
        silent, sending = held(self, 2)
        sending.sendall(("GET / HTTP/1.1\r\nHost: %s\r\nX-Slow: " % self.host).encode())
        for s in (silent, sending):
            s.settimeout(self.deadline + 8)
        began = time.monotonic()
        self.assertEqual(silent.recv(100), b"")  # closed without an answer: none was asked
        closed = time.monotonic() - began
        self.assertLess(closed, self.deadline)
        # The one sending keeps its connection to the request deadline, and gets its 408.
        self.assertIn(b" 408 Request Timeout", sending.recv(4096))
        self.assertGreater(time.monotonic() - began, closed)


if __name__ == "__main__":
    unittest.main()
