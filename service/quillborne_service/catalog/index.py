"""The driver catalog held in memory for matching, one version of it a database: the ID index,
the packages and their models sections, read once from SQLite and answered from memory, as
drivers.catalog_model's views answer (hits, packages, sections_of, snapshot).

An index is known by the catalog's stamp (catalog.store.stamp), which changes whenever the
catalog's packages change: view_for() hands out the index held for the database only when it
was read at the stamp the caller's snapshot sees, and otherwise builds the new one from that
snapshot, or lets the caller read SQLite when its snapshot may be older than the index held
(a request begun before an import committed does not bring back the catalog before it). A
process holds one index a database: the one held is dropped before another is built.

Matching also keeps, per system (inf.decorations.TargetOs), a drivers.ranking.Ranker that grows
with the IDs the scans ask for (ranker()): which sections apply and each line's rank parts
are then worked out once a catalog version and system, rather than once a scan.

The ID index is kept compact: a dictionary from each upper-cased ID to its place, and the
entries and lines in arrays of numbers, so that it costs few Python objects (a catalog of
200,000 lines has 400,000 entries) and the garbage collector has little of it to walk.
"""

import array
import collections
import contextlib
import sys
import threading
import time

from quillborne_service.catalog import store
from quillborne_service.drivers import ranking as driver_ranking

HELD_SYSTEMS = 4  # the systems whose Rankers an index keeps, the most recently used
# A system's Ranker holding more lines (about 2 KiB each, with what the report shows of them)
# or having taken in more IDs (the catalog's or not) is started afresh: a bound on its memory.
HELD_LINES = 10_000
HELD_IDS = 100_000

_ENTRIES = ("SELECT id_upper, kind, position, line_id, package_id, section_id, description,"
            " install_section FROM catalog_ids ORDER BY id_upper, line_id, kind")


class CatalogIndex:
    """One version of a database's catalog, in memory. Built inside the caller's read
    transaction, so that it is the catalog at `stamp`; never changed afterwards (but for the
    Rankers it keeps, which only grow)."""

    def __init__(self, conn, stamp: tuple):
        self.stamp = stamp
        self._places = {}  # upper-cased ID -> n: its entries are _starts[n]:_starts[n + 1]
        self._starts = array.array("q")
        self._entry_lines = array.array("q")  # each entry's line, a place in the line arrays
        self._entry_kinds = array.array("q")  # each entry's position * 2 + kind
        self._line_ids, self._line_packages, self._line_sections = (array.array("q")
                                                                    for _ in range(3))
        self._descriptions, self._installs = [], []
        self._read_entries(conn)
        stored = store.SqliteCatalog(conn)
        package_ids = [row[0] for row in conn.execute("SELECT id FROM catalog_packages")]
        self._packages = stored.packages(package_ids)
        self._sections = stored.sections_of(package_ids)
        self._rankers = collections.OrderedDict()  # TargetOs -> _SystemRanker
        self._lock = threading.Lock()

    def _read_entries(self, conn):
        """The ID index, in its order: an ID's entries one after the other. (Methods bound
        once: this runs for every entry of the catalog.)"""
        places, new_id = self._places, self._starts.append
        entry_line, entry_kind = self._entry_lines.append, self._entry_kinds.append
        line_id_of, package_of = self._line_ids.append, self._line_packages.append
        section_of, description_of = self._line_sections.append, self._descriptions.append
        install_of, intern = self._installs.append, sys.intern
        lines, texts = _line_places(conn), {}  # each description once
        last, count, held = None, 0, 0
        for id_upper, kind, position, line_id, package_id, section_id, description, install \
                in conn.execute(_ENTRIES):
            if id_upper != last:
                places[id_upper], last = len(places), id_upper
                new_id(count)
            line = lines[line_id]
            if line < 0:
                line = lines[line_id] = held
                held += 1
                line_id_of(line_id)
                package_of(package_id)
                section_of(section_id)
                description_of(texts.setdefault(description, description))
                install_of(intern(install))
            entry_line(line)
            entry_kind(position * 2 + kind)
            count += 1
        new_id(count)  # where the last ID's entries end

    @property
    def entry_count(self) -> int:
        return len(self._entry_lines)

    def snapshot(self):
        return contextlib.nullcontext()  # one version of the catalog, whenever it is read

    def hits(self, ids_upper) -> list:
        """drivers.catalog_model.HIT_FIELDS rows, ordered as SqliteCatalog orders them (by ID, then
        line and kind: the index's own order). Most IDs of a scan are not in the catalog: only
        those that are get sorted."""
        places, starts = self._places, self._starts
        found = [(id_upper, places[id_upper]) for id_upper in set(ids_upper)
                 if id_upper in places]
        found.sort()
        entry_lines, entry_kinds = self._entry_lines, self._entry_kinds
        line_ids, packages, sections = self._line_ids, self._line_packages, self._line_sections
        descriptions, installs, rows = self._descriptions, self._installs, []
        add = rows.append
        for id_upper, place in found:
            for entry in range(starts[place], starts[place + 1]):
                line, kind = entry_lines[entry], entry_kinds[entry]
                add((id_upper, kind & 1, kind >> 1, line_ids[line], packages[line],
                     sections[line], descriptions[line], installs[line]))
        return rows

    def packages(self, package_ids) -> dict:
        held = self._packages
        return {i: held[i] for i in set(package_ids) if i in held}

    def sections_of(self, package_ids) -> dict:
        held = self._sections
        return {i: held[i] for i in set(package_ids) if i in held}

    def ranker(self, wanted: set, target) -> driver_ranking.Ranker:
        """The Ranker kept for the system, holding at least every hit of the wanted IDs."""
        with self._lock:
            held = self._rankers.pop(target, None)
            if held is None or held.ranker.line_count > HELD_LINES or \
                    len(held.known) > HELD_IDS:
                held = _SystemRanker(target)
            self._rankers[target] = held
            while len(self._rankers) > HELD_SYSTEMS:
                self._rankers.popitem(last=False)
            held.take_in(self, wanted)
            return held.ranker


def _line_places(conn):
    """Line id -> its place in the index's line arrays, -1 until it has one: an array when
    the ids are dense enough (numbers held in it leave no holes in the heap once it is
    freed), else a dictionary."""
    count, highest = conn.execute("SELECT (SELECT COUNT(*) FROM catalog_lines),"
                                  " (SELECT COALESCE(MAX(line_id), 0) FROM catalog_ids)"
                                  ).fetchone()
    if highest <= 4 * count + 1024:
        return array.array("q", [-1]) * (highest + 1)
    return collections.defaultdict(lambda: -1)


class _SystemRanker:
    """A Ranker for one system and the IDs it has taken in (those the catalog lacks too)."""

    def __init__(self, target):
        self.ranker, self.known = driver_ranking.Ranker([], {}, {}, target), set()

    def take_in(self, index: CatalogIndex, wanted: set):
        missing = wanted.difference(self.known)
        if not missing:
            return
        hits = index.hits(missing)
        new = {hit[4] for hit in hits}.difference(self.ranker.packages)
        self.ranker.add(hits, index.packages(new), index.sections_of(new))
        self.known.update(missing)


def database_file(conn) -> str:
    """The file of the connection's main database; "" for one in memory."""
    return next(row[2] for row in conn.execute("PRAGMA database_list") if row[1] == "main")


_held = {}  # database file -> (CatalogIndex, time.monotonic() once it was built)
_building = threading.Lock()


def view_for(view, stamp: tuple, began: float):
    """The view a match should read, for a SqliteCatalog `view` whose snapshot (begun at
    time.monotonic() `began`, before `stamp` was read) the caller holds: the index held for
    its database when it is of that stamp; else a new index, read from that snapshot; or
    `view` itself when the caller's snapshot began before the index held was built, and so
    may be of an older catalog (whose index would take the newer one's place)."""
    key = database_file(view.conn)
    held = _held.get(key)
    if held is not None and held[0].stamp == stamp:
        return held[0]
    with _building:
        held = _held.get(key)
        if held is not None and held[0].stamp == stamp:
            return held[0]
        if held is not None and held[1] >= began:
            return view
        _held.pop(key, None)  # never two indexes of one database at once
        with view.snapshot():  # the caller's, or (without one) the stamp read with the index
            index = CatalogIndex(view.conn, store.stamp(view.conn))
        if key:
            _held[key] = (index, time.monotonic())
        return index if index.stamp == stamp else view


def drop_held():
    """Forgets every index held (the next match builds its own)."""
    with _building:
        _held.clear()
