"""Filling the driver catalog from driver packages as they come: folders (a driver store
export, unpacked driver packs), INF files, and driver packs shipped as .zip or .cab archives,
with the archives inside them (catalog.archive). Every *.inf and archive below a folder is read,
names in any case; an INF that cannot be read or that Windows would refuse is reported with its
name and line and skipped, and the rest of the import goes on. An archive that is damaged or
breaks a bound (an archive bomb?) gives nothing at all, so that the catalog never holds half of
a pack; each package remembers where it came from (path, members;
drivers.catalog_model.source_text).
"""

import dataclasses
import datetime
import hashlib
import os
import time

from quillborne_service.catalog import store
from quillborne_service.catalog.archive import ArchiveProblem, ArchiveWalk, Limits, kind_of
from quillborne_service.drivers.catalog_model import source_text
from quillborne_service.inf.reader import InfProblem, read_inf

BATCH = 500  # packages written in one transaction
MAX_INF_BYTES = 64 * 1024 * 1024  # far above any real INF; a larger file is not read


@dataclasses.dataclass
class StoredPackage:
    package: object  # inf.reader.InfPackage
    digest: str
    md5: str
    path: str  # the INF file, or the outermost archive holding it
    imported: str
    members: tuple = ()  # the INF's place inside that archive, outermost first


@dataclasses.dataclass
class ImportSummary:
    files: int = 0
    added: int = 0
    replaced: int = 0  # already in the catalog with the same digest
    repeated: int = 0  # the same content found again in this import
    lines: int = 0
    problems: list = dataclasses.field(default_factory=list)  # InfProblem
    seconds: float = 0.0

    def text(self) -> str:
        return ("%d INF files: %d packages added, %d replaced, %d repeated in this import, "
                "%d skipped; %d model lines; %.1f s" % (
                    self.files, self.added, self.replaced, self.repeated, len(self.problems),
                    self.lines, self.seconds))


def source_files(sources: list, problems: list):
    """Paths of the INF files and archives the sources name, in a stable order: a source that
    is such a file itself, and those below a folder, names in any case. A folder that cannot be
    listed is reported, and so is a source of another kind. Links to folders are not followed
    (no loops)."""
    for source in sources:
        if os.path.isdir(source):
            yield from _below(source, problems)
        elif kind_of(source):
            yield source
        else:
            problems.append(InfProblem(source, None, "not a folder, nor an .inf, .zip or .cab "
                                                     "file"))


def _below(folder: str, problems: list):
    def unreadable(error):
        problems.append(InfProblem(error.filename or folder, None,
                                   "cannot be listed: %s" % error.strerror))

    for root, dirs, files in os.walk(folder, onerror=unreadable):
        dirs.sort()
        for name in sorted(files):
            if kind_of(name):
                yield os.path.join(root, name)


def source_bytes(sources: list) -> int:
    """What the files the sources name weigh together: how much an import has to read."""
    total = 0
    for path in source_files(sources, []):
        try:
            total += os.path.getsize(path)
        except OSError:
            pass
    return total


def read_file(path: str):
    """The file's bytes, or an InfProblem saying why there are none."""
    try:
        with open(path, "rb") as handle:
            data = handle.read(MAX_INF_BYTES + 1)
    except OSError as error:
        return InfProblem(path, None, "cannot be read: %s" % (error.strerror or error))
    if len(data) > MAX_INF_BYTES:
        return InfProblem(path, None, "larger than %d bytes" % MAX_INF_BYTES)
    return data


def _now() -> str:
    return datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")


def read_package(path: str, imported: str):
    """A StoredPackage, or an InfProblem naming the file (its path) and line."""
    data = read_file(path)
    if isinstance(data, InfProblem):
        return data
    return package_of(data, path, (), imported, path)


def package_of(data: bytes, path: str, members: tuple, imported: str, where: str):
    """A StoredPackage of an INF's bytes found at path (and members inside that archive), or
    an InfProblem naming it (where) and its line."""
    name = _last_name(members[-1]) if members else os.path.basename(path)
    try:
        package, problem = read_inf(data, storable_text(name))
    except Exception as error:  # a fault of ours must not end the import either
        return InfProblem(where, None, "could not be read (%s: %s)" % (type(error).__name__,
                                                                       error))
    if problem is not None:
        return InfProblem(where, problem.line, problem.message)
    return StoredPackage(package, hashlib.sha256(data).hexdigest(),
                         hashlib.md5(data).hexdigest().upper(), storable_text(path), imported,
                         tuple(storable_text(member) for member in members))


def _last_name(member: str) -> str:
    return member.replace("\\", "/").rsplit("/", 1)[-1]


def storable_text(text: str) -> str:
    """text as SQLite takes it: the bytes of a file name that are not UTF-8 (which Python
    holds as lone surrogates, and SQLite refuses) written as \\xff."""
    try:
        return text.encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")
    except UnicodeEncodeError:
        return text.encode("utf-8", "backslashreplace").decode("utf-8")


class _Batches:
    def __init__(self, conn, summary: ImportSummary):
        self.conn, self.summary, self.pending, self.seen = conn, summary, [], set()

    def add(self, stored: StoredPackage):
        if stored.digest in self.seen:  # the same content again: nothing new to store
            self.summary.repeated += 1
            return
        self.seen.add(stored.digest)
        self.pending.append(stored)
        if len(self.pending) >= BATCH:
            self.flush()

    def flush(self):
        if not self.pending:
            return
        batch = self.pending
        replaced = store.write_packages(self.conn, batch)
        self.summary.replaced += replaced
        self.summary.added += len(batch) - replaced
        self.summary.lines += sum(stored.package.line_count for stored in batch)
        self.pending = []


class _Import:
    """One import: what it has stored and skipped, and how far it is."""

    def __init__(self, conn, report, progress, limits: Limits):
        self.summary, self.imported = ImportSummary(), _now()
        self.batches = _Batches(conn, self.summary)
        self.report, self.progress, self.limits = report, progress, limits
        self.files_read = self.packages = self.done = 0  # for progress; done: source bytes

    def skipped(self, problem: InfProblem):
        self.summary.problems.append(problem)
        if self.report:
            self.report(problem)

    def inf(self, path: str):
        self.summary.files += 1
        result = read_package(path, self.imported)
        if isinstance(result, InfProblem):
            self.skipped(result)
        else:
            self.batches.add(result)
        if self.progress:
            self.done += _size(path)
            self._tell(result, 0)

    def archive(self, path: str):
        """All of the archive's INFs, or none when it is damaged or breaks a bound; the
        INFs that are skipped are reported once the archive has been read whole."""
        walk, found = ArchiveWalk(self.limits, MAX_INF_BYTES), []
        try:
            for members, data in walk.infs(path):
                found.append(self._member(path, members, data))
                if self.progress:
                    self._tell(found[-1], walk.consumed())
        except ArchiveProblem as problem:
            found = [InfProblem(source_text(path, problem.members), None, problem.message)]
        else:
            self.summary.files += len(found)
        self.done += walk.size
        for result in found:
            if isinstance(result, InfProblem):
                self.skipped(result)
            else:
                self.batches.add(result)

    def _member(self, path: str, members: tuple, data):
        where = source_text(path, members)
        if data is None:
            return InfProblem(where, None, "larger than %d bytes" % MAX_INF_BYTES)
        return package_of(data, path, members, self.imported, where)

    def _tell(self, result, within: int):
        self.files_read += 1
        if not isinstance(result, InfProblem):
            self.packages += 1
        self.progress.update(self.files_read, self.packages, self.done + within)


def _size(path: str) -> int:
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def import_folders(conn, sources: list, report=None, progress=None,
                   limits: Limits = Limits()) -> ImportSummary:
    """Reads every INF the sources hold into the catalog: a source is a folder (every INF and
    archive below it), an INF file, or a .zip or .cab archive. report(problem) is called for
    each file skipped, as it happens (for an archive's, once it has been read whole);
    progress.update(files read, packages read, source bytes read) as files are read, when a
    progress is given (catalog.progress.Progress; the whole is source_bytes(sources)). conn is
    the write connection of a Database, whose migrations made the catalog's tables."""
    started = time.monotonic()
    run = _Import(conn, report, progress, limits)
    listing_problems = []
    for path in source_files(sources, listing_problems):
        _skip_all(run, listing_problems)
        if kind_of(path) == "archive":
            run.archive(path)
        else:
            run.inf(path)
    _skip_all(run, listing_problems)
    run.batches.flush()
    if run.summary.added or run.summary.replaced:
        store.mark_filled(conn)
    run.summary.seconds = time.monotonic() - started
    return run.summary


def _skip_all(run: _Import, problems: list):
    for problem in problems:
        run.skipped(problem)
    problems.clear()
