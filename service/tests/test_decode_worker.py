"""The decoding process: the same answer as decoding in the service, a fault in one scan's fields
answered and the next scan read by the same process, a process that died replaced, and no
process left behind when the service stops or is killed."""

import io
import json
import os
import signal
import subprocess
import sys
import time
import unittest
from unittest import mock

from quillborne_service.decoding import process as decode_worker
from quillborne_service.decoding import scan as scan_decoding
from quillborne_service.decoding.process import DecodeFailed, DecodeWorker, WorkerGone

from app_case import AppCase
from report_samples import FIRST, main_scan, portable_scan

HWID = "0A-1B-2C-3D-4E-5F"


def stored(fields: dict) -> str:
    """Fields as the store keeps them."""
    return json.dumps(list(fields.items()))


def ended(pid: int, seconds: float = 30) -> bool:
    """Whether the process has ended (or is a zombie nobody reaped), looking for at most
    `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                    return True
        except FileNotFoundError:
            return True
        time.sleep(0.05)
    return False


class Worker(unittest.TestCase):
    def setUp(self):
        self.worker = DecodeWorker()
        self.addCleanup(self.worker.close)

    def child_pid(self) -> int:
        return self.worker._child.pid

    def test_answers_as_decoding_in_the_service_does(self):
        for name, fields in (("main", main_scan(FIRST, HWID, password="pw")),
                             ("portable", portable_scan(FIRST, HWID)),
                             ("text beyond UTF-8's reach", {"version": "6.0",
                                                            "drivers": "\udc80 \u00e9"})):
            with self.subTest(name):
                text = stored(fields)
                self.assertEqual(self.worker.decode(text), scan_decoding.decode_stored(text))

    def test_fields_it_cannot_read_are_a_fault_of_that_scan_only(self):
        self.worker.decode(stored(portable_scan(FIRST, HWID)))
        pid = self.child_pid()
        with self.assertRaises(DecodeFailed) as failed:
            self.worker.decode("not the stored fields")
        self.assertIn("JSONDecodeError", str(failed.exception))
        text = stored(main_scan(FIRST, HWID))
        self.assertEqual(self.worker.decode(text), scan_decoding.decode_stored(text))
        self.assertEqual(self.child_pid(), pid)

    def test_a_process_that_died_is_replaced(self):
        text = stored(main_scan(FIRST, HWID))
        self.worker.decode(text)
        between = self.child_pid()
        os.kill(between, signal.SIGKILL)
        self.worker._child.wait()
        self.assertEqual(self.worker.decode(text), scan_decoding.decode_stored(text))
        self.assertNotEqual(self.child_pid(), between)

        real_read = decode_worker._read
        killed = []

        def dies_while_answering(stream):
            if not killed:
                killed.append(self.child_pid())
                os.kill(killed[0], signal.SIGKILL)
            return real_read(stream)

        with mock.patch.object(decode_worker, "_read", dies_while_answering):
            with self.assertRaises(WorkerGone):
                self.worker.decode(text)
        self.assertEqual(self.worker.decode(text), scan_decoding.decode_stored(text))
        self.assertNotEqual(self.child_pid(), killed[0])


class Messages(unittest.TestCase):
    def test_a_text_is_sent_as_one_message_whatever_its_characters(self):
        """Written a slice at a time: a slice boundary inside a run of non-ASCII characters or
        lone surrogates (a decoded scan keeps them) gives the bytes of the whole."""
        slice_ = decode_worker._SLICE
        texts = ["", "plain" * slice_, "\u00e9\ud800\U0001F600" * slice_,
                 "a" * (slice_ - 1) + "\u20ac\udfff" + "b" * slice_]
        for text in texts:
            with self.subTest(length=len(text)):
                stream = io.BytesIO()
                decode_worker._write(stream, text)
                data = stream.getvalue()
                whole = text.encode("utf-8", "surrogatepass")
                self.assertEqual(data[decode_worker._LENGTH.size:], whole)
                stream.seek(0)
                self.assertEqual(decode_worker._read(stream), text)


class NothingLeftBehind(AppCase):
    def test_the_process_ends_with_the_service(self):
        # The post returns once the scan is stored; its JSON waits for the writer, whose decoding
        # started the process.
        self.json_of(self.post(main_scan(FIRST, HWID)))
        pid = self.app.extensions["scans"].writer._worker._child.pid
        self.doCleanups()
        self.assertTrue(ended(pid))

    def test_the_process_ends_when_the_service_is_killed(self):
        program = ("import json, time\n"
                   "from quillborne_service.decoding import process as decode_worker\n"
                   "worker = decode_worker.DecodeWorker()\n"
                   "worker.decode(json.dumps([['version', '6.0']]))\n"
                   "print(worker._child.pid, flush=True)\n"
                   "time.sleep(600)\n")
        service = subprocess.Popen([sys.executable, "-c", program], stdout=subprocess.PIPE,
                                   cwd=decode_worker._PACKAGE_FOLDER)
        self.addCleanup(service.stdout.close)
        self.addCleanup(service.wait)
        self.addCleanup(service.kill)
        child = int(service.stdout.readline())
        service.kill()
        self.assertTrue(ended(child), "the decoding process outlived a killed service")


if __name__ == "__main__":
    unittest.main()
