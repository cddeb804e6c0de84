"""What the pages and the JSON read: the store's rows, each scan decoded by the writer. A scan
not decoded yet (it has just arrived, or the writer has not reached it in its backlog) is asked
of the writer; the page never decodes or writes itself.

A page waits for the writer only a moment, and only a few pages at once: a server thread that
waits answers nobody else, and forty readers of a scan being decoded would otherwise hold all
eight. The others are told at once that the scan is being read (StillReading), and come back.
"""

import json
import threading

from werkzeug.exceptions import InternalServerError, NotFound, ServiceUnavailable

from quillborne_service.decoding.digit_text import number_or_none

# Pages that may wait for the writer at once; the server's other threads answer meanwhile.
WAITING_PAGES = 2
# When a reader told to come back should ask again, in seconds.
RETRY_SECONDS = 2
BEING_DECODED = "being decoded"
NOT_DECODABLE = "could not be decoded"


class StillReading(ServiceUnavailable):
    """The writer has not read the scan yet: asked again in a moment, it may have."""

    def __init__(self, number: int):
        super().__init__("Scan %d is being read. This page asks again in a moment." % number,
                         retry_after=RETRY_SECONDS)
        self.number = number


class NotDecodable(InternalServerError):
    """The writer tried the scan and gave up on it (its log says why)."""

    def __init__(self, number: int):
        super().__init__("Scan %d could not be decoded; the service's log says why. It is tried"
                         " again when the service starts." % number)


class Scans:
    def __init__(self, store, writer, wait_seconds: float, pages):
        self.store = store
        self.writer = writer
        self.wait_seconds = wait_seconds
        self.pages = pages  # a PageCache
        self._waiting = threading.BoundedSemaphore(WAITING_PAGES)

    def number_of(self, key):
        """The number a key names: a number, digits, or else a scan id (its latest scan)."""
        if isinstance(key, int):
            return key
        number = number_or_none(key, 19)
        return number if number is not None else self.store.number_of_scanid(key)

    def complete(self, numbers: list, first: bool = True) -> bool:
        """Asks the writer for these scans (before any other, or in the backlog's turn), and
        waits a moment for them if few pages wait already; whether they are decoded and
        summarised (or given up) by then."""
        if not numbers:
            return True
        if not self._waiting.acquire(blocking=False):
            self.writer.ask(numbers, first)
            return False
        try:
            return self.writer.complete(numbers, self.wait_seconds, first)
        finally:
            self._waiting.release()

    def scan(self, key) -> dict:
        """The summary of a decoded scan; NotFound, StillReading while the writer has not read
        it, or NotDecodable when it gave up on it."""
        number = self.number_of(key)
        row = self.store.state(number) if number is not None else None
        if row is None:
            raise NotFound()
        if not row["ready"]:
            self._not_given_up(number)
            self.complete([number])
            row = self.store.state(number)
            if not row["ready"]:
                self._not_given_up(number)
                raise StillReading(number)
        return row

    def _not_given_up(self, number: int):
        if self.writer.gave_up(number):
            raise NotDecodable(number)

    def decoded(self, number: int) -> dict:
        """The decoded form of a scan that scan() found ready."""
        return json.loads(self.store.decoded_text(number))

    def report(self, key) -> tuple:
        """(summary, decoded scan) of a scan, as scan() finds it."""
        row = self.scan(key)
        return row, self.decoded(row["id"])

    def previous(self, number: int, hwid: str):
        """The summary of the same hardware identifier's scan before `number`: StillReading
        while a scan before it has no summary yet (it may be that one). Those are read in the
        backlog's turn, oldest first: after the scans just posted, which they would otherwise
        hold up by hundreds after an update. Scans the writer gave up on have none to give."""
        waiting = [n for n in self.store.unsummarised(below=number)
                   if not self.writer.gave_up(n)]
        if not self.complete(waiting, first=False):
            raise StillReading(number)
        return self.store.previous_of_hwid(number, hwid)

    def newest(self, offset: int, limit: int) -> list:
        """A page of the list, as the store holds it now: a scan without a summary yet says
        it is being decoded (or could not be), and the list waits for none."""
        rows = self.store.newest(offset, limit)
        for row in rows:
            if row["devices"] is None:
                row["state"] = NOT_DECODABLE if self.writer.gave_up(row["id"]) else BEING_DECODED
        return rows

    def stored(self, key):
        """The scan as posted and decoded: (stored row, decoded scan)."""
        row, decoded = self.report(key)
        return self.store.stored(row["id"]), decoded
