"""The one thread that has scans decoded and writes what it found: each scan right after it
arrives, and a scan kept by an earlier version of the service the first time a page needs it.
Pages never decode or write; they ask the writer, and wait for it a moment at most. The decoding
itself runs in a process of its own (decode_worker), so that the pages answered meanwhile do not
wait for it.
"""

import collections
import json
import logging
import threading
import time

import scan_decoding
from decode_worker import DecodeWorker

log = logging.getLogger("quillborne.service")


class ScanWriter:
    def __init__(self, store):
        self._store = store
        self._changed = threading.Condition()
        self._waited_for = collections.deque()  # scans a page asked for: read first
        self._asked = set()  # those of them not read yet: asked again, not queued again
        self._arrived = collections.deque()  # scans just posted, in order
        self._busy = set()  # queued or being read
        self._stopping = False
        self._worker = DecodeWorker()
        self._thread = threading.Thread(target=self._run, name="scan writer", daemon=True)

    def start(self):
        self._thread.start()

    def stop(self, timeout: float = 30):
        with self._changed:
            self._stopping = True
            self._changed.notify_all()
        self._thread.join(timeout)

    def submit(self, number: int):
        """A scan that just arrived."""
        with self._changed:
            self._enqueue(self._arrived, [number])

    def ask(self, numbers: list):
        """Scans a page asked for: read before any other, without waiting for them."""
        with self._changed:
            self._ask(numbers)

    def _ask(self, numbers: list):
        new = [n for n in dict.fromkeys(numbers) if n not in self._asked]
        self._asked.update(new)
        self._enqueue(self._waited_for, new)

    def gave_up(self, number: int) -> bool:
        """Whether the writer tried this scan and will not try it again (until a restart)."""
        return False

    def complete(self, numbers: list, timeout: float) -> bool:
        """Has each of these scans decoded and summarised first, waiting at most `timeout`
        seconds; False when the time ran out first."""
        deadline = time.monotonic() + timeout
        with self._changed:
            self._ask(numbers)
            waiting = list(numbers)
            while waiting:
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._stopping:
                    return False
                self._changed.wait(remaining)
                waiting = [n for n in waiting if n in self._busy]
        return True

    def _enqueue(self, queue: collections.deque, numbers: list):
        """A scan queued twice is read twice: the second time finds it done."""
        queue.extend(numbers)
        self._busy.update(numbers)
        self._changed.notify_all()

    def _next(self):
        with self._changed:
            while not (self._waited_for or self._arrived or self._stopping):
                self._changed.wait()
            if self._stopping:
                return None
            if self._waited_for:
                number = self._waited_for.popleft()
                self._asked.discard(number)
                return number
            return self._arrived.popleft()

    def _run(self):
        try:
            self._serve()
        finally:
            self._worker.close()

    def _serve(self):
        while True:
            number = self._next()
            if number is None:
                return
            try:
                self._complete(number)
            except Exception as error:  # noqa: BLE001 - one scan's failure stops no other
                log.error("scan %d could not be decoded or stored: %r", number, error)
            with self._changed:
                self._busy.discard(number)
                self._changed.notify_all()

    def _complete(self, number: int):
        row = self._store.reported(number)
        if row is None:
            return
        if row["decoded"] is None:
            decoded, summary = self._worker.decode(self._store.fields_text(number))
        elif row["devices"] is None:
            decoded = row["decoded"]
            summary = scan_decoding.summary(json.loads(decoded))
        else:
            return
        self._store.set_decoded(number, decoded, summary)
