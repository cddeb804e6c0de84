"""Filling the driver catalog from folders of driver packages (a driver store export, driver
packs): every *.inf below them, in any case, is read and stored; one that cannot be read or
that Windows would refuse is reported with its name and line and skipped, and the rest of the
import goes on.
"""

import dataclasses
import datetime
import hashlib
import os
import time

import catalog_store
from inf_reader import InfProblem, read_inf

BATCH = 500  # packages written in one transaction
MAX_INF_BYTES = 64 * 1024 * 1024  # far above any real INF; a larger file is not read


@dataclasses.dataclass
class StoredPackage:
    package: object  # inf_reader.InfPackage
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


def inf_files(folders: list, problems: list):
    """Paths of the INF files below the folders, in a stable order; a folder that cannot be
    listed is reported. Links to folders are not followed (no loops)."""
    for folder in folders:
        if not os.path.isdir(folder):
            problems.append(InfProblem(folder, None, "not a folder"))
            continue

        def unreadable(error, folder=folder):
            problems.append(InfProblem(error.filename or folder, None,
                                       "cannot be listed: %s" % error.strerror))

        for root, dirs, files in os.walk(folder, onerror=unreadable):
            dirs.sort()
            for name in sorted(files):
                if name.lower().endswith(".inf"):
                    yield os.path.join(root, name)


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
    try:
        package, problem = read_inf(data, os.path.basename(path))
    except Exception as error:  # a fault of ours must not end the import either
        return InfProblem(path, None, "could not be read (%s: %s)" % (type(error).__name__,
                                                                      error))
    if problem is not None:
        return InfProblem(path, problem.line, problem.message)
    return StoredPackage(package, hashlib.sha256(data).hexdigest(),
                         hashlib.md5(data).hexdigest().upper(), path, imported)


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
        replaced = catalog_store.write_packages(self.conn, batch)
        self.summary.replaced += replaced
        self.summary.added += len(batch) - replaced
        self.summary.lines += sum(stored.package.line_count for stored in batch)
        self.pending = []


def import_folders(conn, folders: list, report=None) -> ImportSummary:
    """Reads every INF below the folders into the catalog; report(problem) is called for each
    file skipped, as it happens."""
    started, summary = time.monotonic(), ImportSummary()
    catalog_store.create_catalog_tables(conn)
    batches, imported = _Batches(conn, summary), _now()

    def skipped(problem):
        summary.problems.append(problem)
        if report:
            report(problem)

    listing_problems = []
    for path in inf_files(folders, listing_problems):
        for problem in listing_problems:
            skipped(problem)
        listing_problems.clear()
        summary.files += 1
        result = read_package(path, imported)
        if isinstance(result, InfProblem):
            skipped(result)
        else:
            batches.add(result)
    for problem in listing_problems:
        skipped(problem)
    batches.flush()
    if summary.added or summary.replaced:
        catalog_store.mark_filled(conn)
    summary.seconds = time.monotonic() - started
    return summary
