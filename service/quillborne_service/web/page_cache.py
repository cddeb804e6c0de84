"""Rendered pages of scans, the most recently read kept up to a total size.

A scan's report and what changed between two scans never change once the scans are decoded:
the key names every scan a page shows (a report names the scan before it), so a page is
rendered once while it stays here, and a report of 1,000 devices is sent in a millisecond
rather than rendered again in tens. It lives in the service's memory only; pages are still
rendered from the database, which no view writes.
"""

import collections
import threading


class PageCache:
    def __init__(self, max_bytes: int):
        self.max_bytes = max_bytes
        self._pages = collections.OrderedDict()
        self._bytes = 0
        self._lock = threading.Lock()

    def page(self, key, render) -> bytes:
        """The page of `key`, rendered by render() when it is not kept."""
        with self._lock:
            page = self._pages.get(key)
            if page is not None:
                self._pages.move_to_end(key)
                return page
        page = render()  # outside the lock: other pages are served meanwhile
        if len(page) <= self.max_bytes:
            with self._lock:
                if key not in self._pages:
                    self._pages[key] = page
                    self._bytes += len(page)
                while self._bytes > self.max_bytes:
                    self._bytes -= len(self._pages.popitem(last=False)[1])
        return page

    def size(self) -> int:
        with self._lock:
            return self._bytes
