"""The one thread that has scans decoded and writes what it found. Pages never decode or write;
they ask the writer, and wait for it a moment at most. The decoding itself runs in a process of
its own (decoding.process), so that the pages answered meanwhile do not wait for it.

What it reads next: a scan a page asked for, then a scan just posted, then the backlog: every
scan the file holds not decoded or not summarised yet (kept by an earlier version, or posted
just before the service was stopped or killed), oldest first. The backlog is listed when the
writer starts and again when a decoding process dies, so the scan it died on is read again by
the next one; a scan under which two processes died is given up until the service starts
again, and so is one the decoding could not read.
"""

import collections
import json
import logging
import threading
import time

from quillborne_service.decoding import scan as scan_decoding
from quillborne_service.decoding.process import DecodeFailed, DecodeWorker, WorkerGone

log = logging.getLogger("quillborne.service")

# Decoding processes that may die under one scan before the writer gives it up: one killed
# from outside is no fault of the scan, a second in a row most likely is.
DEATHS_ALLOWED = 2


class ScanWriter:
    def __init__(self, store):
        self._store = store
        self._changed = threading.Condition()
        self._waited_for = collections.deque()  # scans a page asked for: read first
        self._asked = set()  # those of them not read yet: asked again, not queued again
        self._arrived = collections.deque()  # scans just posted, in order
        self._backlog = collections.deque()  # scans left undecoded, oldest first: read last
        self._busy = set()  # queued or being read
        self._given_up = set()  # not tried again until the service starts again
        self._deaths = collections.Counter()  # decoding processes that died under each scan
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

    def ask(self, numbers: list, first: bool = True):
        """Scans a page needs, without waiting for them: read before any other (first), or
        in the backlog's turn."""
        with self._changed:
            if first:
                self._ask(numbers)
            else:
                self._add_to_backlog(numbers)

    def _ask(self, numbers: list):
        new = [n for n in dict.fromkeys(numbers)
               if n not in self._asked and n not in self._given_up]
        self._asked.update(new)
        self._enqueue(self._waited_for, new)

    def gave_up(self, number: int) -> bool:
        """Whether the writer tried this scan and will not try it again (until a restart)."""
        return number in self._given_up

    def complete(self, numbers: list, timeout: float, first: bool = True) -> bool:
        """Has each of these scans decoded and summarised (first, or in the backlog's turn),
        waiting at most `timeout` seconds; False when the time ran out first. A scan given up
        is not waited for."""
        deadline = time.monotonic() + timeout
        with self._changed:
            if first:
                self._ask(numbers)
            else:
                self._add_to_backlog(numbers)
            waiting = [n for n in numbers if n in self._busy]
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

    def _add_to_backlog(self, numbers: list):
        """The scans not queued already nor given up, into the backlog in order."""
        new = {n for n in numbers if n not in self._busy and n not in self._given_up}
        if new:
            self._backlog = collections.deque(sorted(new.union(self._backlog)))
            self._busy.update(new)
            self._changed.notify_all()
        return new

    def _queue_backlog(self):
        unfinished = self._store.unfinished()
        with self._changed:
            new = self._add_to_backlog(unfinished)
        if new:
            log.info("%d scans not decoded yet: decoding them, oldest first", len(new))

    def _next(self):
        with self._changed:
            while not (self._waited_for or self._arrived or self._backlog or self._stopping):
                self._changed.wait()
            if self._stopping:
                return None
            if self._waited_for:
                number = self._waited_for.popleft()
                self._asked.discard(number)
                return number
            return (self._arrived or self._backlog).popleft()

    def _run(self):
        try:
            self._serve()
        finally:
            self._worker.close()

    def _serve(self):
        self._queue_backlog()
        while True:
            number = self._next()
            if number is None:
                return
            worker_died = self._read(number)
            with self._changed:
                self._busy.discard(number)
                self._changed.notify_all()
            if worker_died:
                self._queue_backlog()

    def _read(self, number: int) -> bool:
        """Decodes and stores one scan; whether the decoding process died on it."""
        if number in self._given_up:  # queued twice, given up on the first
            return False
        try:
            self._complete(number)
        except WorkerGone as error:
            self._deaths[number] += 1
            log.error("scan %d: %s (%d of %d times)", number, error, self._deaths[number],
                      DEATHS_ALLOWED)
            if self._deaths[number] >= DEATHS_ALLOWED:
                self._give_up(number)
            return True
        except DecodeFailed as error:
            log.error("scan %d could not be decoded: %s", number, error)
            self._give_up(number)
        except Exception as error:  # noqa: BLE001 - one scan's failure stops no other
            # Not the scan's fault (the database, most likely): read again when next asked.
            log.error("scan %d could not be decoded or stored: %r", number, error)
        return False

    def _give_up(self, number: int):
        log.error("scan %d is given up until the service starts again", number)
        with self._changed:
            self._given_up.add(number)

    def _complete(self, number: int):
        row = self._store.state(number)
        if row is None or row["ready"]:
            return
        decoded = self._store.decoded_text(number)
        if decoded is None:
            decoded, summary = self._worker.decode(self._store.fields_text(number))
        else:
            summary = scan_decoding.summary(json.loads(decoded))
        self._store.set_decoded(number, decoded, summary)
