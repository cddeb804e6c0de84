"""The service on a real socket, under clients that send slowly, stop, or hang up: each gets an
answer or is let go within the request deadline, none holds a thread, none fills the log with
tracebacks, and the service keeps answering others. And a taken port is said in one line."""

import dataclasses
import io
import json
import logging
import os
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request
from contextlib import redirect_stderr

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.db import migrations
from quillborne_service import server
from app_case import form_body
from report_samples import FIRST, portable_scan

DEADLINE = 2  # seconds for a whole request to arrive, here


class RunningService(unittest.TestCase):
    """The service on a free port, with a request deadline of `deadline` seconds and the rest
    of `config`."""
    deadline = DEADLINE
    config = {}

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.server = server.serve(0, os.path.join(self.dir.name, "scans.sqlite"),
                                   config=dict(self.config, REQUEST_SECONDS=self.deadline))
        self.port = self.server.server_address[1]
        self.host = "127.0.0.1:%d" % self.port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def get(self, path: str):
        with urllib.request.urlopen("http://%s%s" % (self.host, path), timeout=10) as r:
            return r.status, r.read()

    def post(self, fields) -> int:
        request = urllib.request.Request("http://%s/scan/desktop.php?scanid=C" % self.host,
                                         data=form_body(fields))
        with urllib.request.urlopen(request, timeout=30) as r:
            r.read()
        return json.loads(self.get("/scans.json")[1])[-1]["id"]

    def trickle(self, start: bytes, every: float = 0.5, limit: float = 15) -> tuple:
        """Sends `start`, then one byte every `every` seconds until an answer comes or the
        connection ends: (the answer's first line, seconds until it came)."""
        began = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.port)) as s:
            s.sendall(start)
            s.settimeout(every)
            answer = b""
            while time.monotonic() - began < limit:
                try:
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    answer += chunk
                except socket.timeout:
                    try:
                        s.sendall(b"a")
                    except OSError:
                        pass
                except OSError:
                    break
        return answer.split(b"\r\n", 1)[0], time.monotonic() - began


class Connections(RunningService):
    def test_a_header_sent_a_byte_at_a_time_is_answered_408_at_the_deadline(self):
        line, took = self.trickle(("GET / HTTP/1.1\r\nHost: %s\r\nX-Slow: " % self.host).encode())
        # Sent before the request line is read: in HTTP/1.0, as any version understands.
        self.assertEqual(line.split(b" ", 1)[1], b"408 Request Timeout")
        self.assertLess(took, DEADLINE + 8)  # a loaded machine checks late
        self.assertEqual(self.get("/")[0], 200)

    def test_a_body_that_stops_coming_is_answered_400_and_nothing_stored(self):
        head = ("POST /scan/desktop.php?scanid=SLOW HTTP/1.1\r\nHost: %s\r\nContent-Length: 100"
                "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\nversion=6." % self.host)
        line, took = self.trickle(head.encode(), every=0.7)
        self.assertEqual(line, b"HTTP/1.1 400 Bad Request")
        self.assertLess(took, DEADLINE + 8)  # a loaded machine checks late
        self.assertEqual(json.loads(self.get("/scans.json")[1]), [])


    def hang_up(self, request: bytes, read_first: bool):
        """Sends the request and resets the connection, having read the answer's start or
        not."""
        s = socket.create_connection(("127.0.0.1", self.port))
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.sendall(request)
        if read_first:
            s.recv(4096)
        s.close()  # a reset, not a goodbye

    def test_clients_that_hang_up_leave_no_traceback(self):
        # Answers of some MiB: the service is still writing when the client goes.
        devices = [dataclasses.replace(FIRST[n % len(FIRST)], name="Device %d" % n)
                   for n in range(4000)]
        number = self.post(portable_scan(devices, "HW"))
        self.assertEqual(self.get("/scans/%d" % number)[0], 200)
        records = []
        handler = logging.Handler()
        handler.emit = records.append
        root = logging.getLogger()
        root.addHandler(handler)
        level, root.level = root.level, logging.DEBUG
        stderr = io.StringIO()
        try:
            with redirect_stderr(stderr):
                for path in ("/scans/%d" % number, "/scans/%d.json" % number):
                    request = ("GET %s HTTP/1.1\r\nHost: %s\r\n\r\n" % (path, self.host))
                    for read_first in (True, False, True):
                        self.hang_up(request.encode(), read_first)
                self.hang_up(b"POST /scan/desktop", False)
                time.sleep(2)
                self.assertEqual(self.get("/scans/%d" % number)[0], 200)
        finally:
            root.removeHandler(handler)
            root.level = level
        self.assertEqual([r.getMessage() for r in records if r.exc_info or r.levelno >= 30], [])
        self.assertNotIn("Traceback", stderr.getvalue())


def run_server(*arguments) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, os.path.join(HERE, "..", "server.py")]
                          + list(arguments), capture_output=True, text=True, timeout=60)


class SlowClients(RunningService):
    deadline = 60  # no slow client is let go while the test runs

    def test_hold_no_thread(self):
        slow = []
        for _ in range(20):  # more than the service's threads
            s = socket.create_connection(("127.0.0.1", self.port))
            s.sendall(("GET / HTTP/1.1\r\nHost: %s\r\n" % self.host).encode())
            s.setblocking(False)
            slow.append(s)
        try:
            self.assertEqual(self.get("/scans.json")[0], 200)
            for s in slow:  # answered while every slow client still waits for its answer
                with self.assertRaises(BlockingIOError):
                    s.recv(1)
        finally:
            for s in slow:
                s.close()


class StartUp(unittest.TestCase):
    def test_a_database_of_a_later_version_is_said_in_one_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "scans.sqlite")
            with sqlite3.connect(path) as db:
                db.execute("PRAGMA user_version = 999")
            db.close()
            result = run_server("--port", "0", "--db", path)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.strip().splitlines(), [
            "server.py: %s: the database is at version 999; this service knows %d"
            % (path, len(migrations.MIGRATIONS))])

    def test_a_port_in_use_is_said_in_one_line(self):
        with tempfile.TemporaryDirectory() as folder, socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = run_server("--port", str(port), "--db", os.path.join(folder, "scans.sqlite"))
        self.assertEqual(result.returncode, 1)
        # The scripts wait for a port they find taken: they look for these words in the log.
        self.assertEqual(result.stderr.strip().splitlines(), [
            "server.py: cannot listen on 127.0.0.1:%d: Address already in use" % port])


if __name__ == "__main__":
    unittest.main()
