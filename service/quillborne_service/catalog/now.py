"""The driver catalog as the pages and the JSON read it: whether there is one, what changes with
it (for the page cache), and a scan's analysis against it as it is now. Reads only, through the
thread's own catalog reader of the Database, in one read transaction a request; an
analysis reads the catalog's index in memory (catalog.index) of the stamp that transaction
sees.
"""

import contextlib
import time

from quillborne_service.catalog import index as catalog_index
from quillborne_service.catalog import store
from quillborne_service.drivers.analysis import analyse_scan


class CatalogNow:
    """The catalog at the start of a request: its stamp, and the scan analyses made from it."""

    def __init__(self, view):
        self.view, self.began = view, time.monotonic()
        self.stamp = store.stamp(view.conn)
        self.last_filled, self.packages = self.stamp[0], self.stamp[1]

    @property
    def empty(self) -> bool:
        return not self.packages

    def analysis(self, decoded: dict):
        """The catalog's verdict on each device of the scan, and what the catalog is; None when
        the catalog is empty."""
        if self.empty:
            return None
        index = catalog_index.view_for(self.view, self.stamp, self.began)
        result = analyse_scan(index, decoded, self.last_filled)
        result["catalog"] = {"packages": self.packages, "last_filled": self.last_filled}
        return result


@contextlib.contextmanager
def catalog_now(database):
    """A CatalogNow whose reads, analyses included, all see one state of the catalog of the
    Database."""
    view = store.SqliteCatalog(database.catalog_reader())
    with view.snapshot():
        yield CatalogNow(view)
