"""Driver packs as vendors ship them: .zip and .cab files, and archives inside them (a cab in a
zip), read through libarchive (Debian's python3-libarchive-c) straight into memory. Nothing is
written to disk, so no name an archive gives can reach outside it.

ArchiveWalk.infs() yields each INF member's bytes with its place in the archive. An archive
that is damaged (truncated, not an archive at all, a bad checksum) or that breaks a bound of
Limits raises ArchiveProblem naming where it broke, so that the caller can keep nothing of it.
Only the zip and cab formats are read, whatever a file is named: an archive of another kind is
refused as unreadable rather than handed to a parser the import never meant to use.
"""

import contextlib
import ctypes
import dataclasses
import logging
import os

import libarchive
from libarchive import ffi
from libarchive.entry import new_archive_entry

INF_SUFFIX = ".inf"
ARCHIVE_SUFFIXES = (".zip", ".cab")
MiB, GiB = 1024 ** 2, 1024 ** 3
_BLOCK = 256 * 1024  # read from an archive file at a time
_REGULAR_FILE, _FILE_TYPE = 0o100000, 0o170000

# libarchive-c logs libarchive's warnings (a bad CRC among them) to the root logger; each one
# that matters becomes a message of ours instead.
logging.getLogger("libarchive").addHandler(logging.NullHandler())
logging.getLogger("libarchive").propagate = False

# How far libarchive has read the file it was opened on (for progress); libarchive-c does not
# bind it. Indexing the library gives a function object of our own, so setting its types
# changes nothing libarchive-c uses.
_filter_bytes = ffi.libarchive["archive_filter_bytes"]
_filter_bytes.argtypes, _filter_bytes.restype = [ctypes.c_void_p, ctypes.c_int], ctypes.c_int64


@dataclasses.dataclass(frozen=True)
class Limits:
    """Bounds on one top-level archive with everything nested in it. The largest real driver
    packs (a vendor's whole driver set for one computer model) unpack to a few GB in some
    thousands of files and nest two deep at most (a cab in a zip); inner cabs (one driver each,
    as Windows Update ships them) weigh tens to a few hundred MB. Each bound is several times
    that."""
    unpacked_bytes: int = 16 * GiB  # every member's bytes at every depth, read or skipped
    members: int = 100_000  # entries, files and folders, at every depth
    depth: int = 4  # archives one inside another, the top-level one counted: a cab in a zip is 2
    held_bytes: int = 1 * GiB  # nested archives are read into memory: those held at once


class ArchiveProblem(Exception):
    """Why an archive gives nothing: members says where it broke (the nested member that broke
    a bound or is damaged; () for the archive file itself), message why."""

    def __init__(self, members, message: str):
        super().__init__(message)
        self.members, self.message = tuple(members), message


def kind_of(name: str):
    """"inf", "archive" or None, by how the name ends, in any case."""
    lower = name.lower()
    if lower.endswith(INF_SUFFIX):
        return "inf"
    return "archive" if lower.endswith(ARCHIVE_SUFFIXES) else None


class ArchiveWalk:
    """One top-level archive read member by member within limits. An INF larger than
    inf_bytes is yielded as None (its rest is not read) and the archive goes on."""

    def __init__(self, limits: Limits, inf_bytes: int):
        self.limits, self.inf_bytes = limits, inf_bytes
        self.unpacked = self.count = self.held = 0
        self.size = 0  # of the top-level archive file
        self._top = None  # its libarchive handle while it is open

    def consumed(self) -> int:
        """Bytes of the archive file read so far."""
        return min(_filter_bytes(self._top, -1), self.size) if self._top else 0

    def infs(self, path: str):
        """(members, bytes or None) for each INF in the archive at path, in the archive's
        order, with those of the archives inside it where they stand."""
        try:
            fd = os.open(path, os.O_RDONLY)
            self.size = os.fstat(fd).st_size
        except OSError as error:
            raise ArchiveProblem((), "cannot be read: %s" % (error.strerror or error)) from None
        try:
            yield from self._archive(lambda p: ffi.read_open_fd(p, fd, _BLOCK), (), 1)
        finally:
            self._top = None
            os.close(fd)

    def _archive(self, open_archive, chain: tuple, depth: int):
        try:
            with _reading(open_archive) as archive_p, new_archive_entry() as entry_p:
                if depth == 1:
                    self._top = archive_p
                while ffi.read_next_header2(archive_p, entry_p) != ffi.ARCHIVE_EOF:
                    members = chain + (_name(entry_p),)
                    self._count(members)
                    yield from self._member(archive_p, entry_p, members, depth)
        except libarchive.ArchiveError as error:
            raise ArchiveProblem(chain, "damaged, or not a zip or cab archive (%s)" %
                                 _reason(error)) from None

    def _member(self, archive_p, entry_p, members: tuple, depth: int):
        declared = ffi.entry_size(entry_p) if ffi.entry_size_is_set(entry_p) else 0
        regular = ffi.entry_filetype(entry_p) & _FILE_TYPE == _REGULAR_FILE
        kind = kind_of(members[-1]) if regular else None
        if kind is None:  # libarchive passes over its data at the next header
            self._unpack(declared, members)
        elif kind == "inf":
            before = self.unpacked
            data = self._read(archive_p, members, self.inf_bytes)
            self._unpack(max(0, declared - (self.unpacked - before)), members)  # a rest unread
            yield members, data
        else:
            yield from self._nested(archive_p, members, depth + 1)

    def _nested(self, archive_p, members: tuple, depth: int):
        if depth > self.limits.depth:
            raise ArchiveProblem(members, "refused: archives nested more than %d deep (an "
                                          "archive bomb?)" % self.limits.depth)
        data = self._read(archive_p, members, self.limits.held_bytes - self.held)
        if data is None:
            raise ArchiveProblem(members, "refused: nested archives of more than %d bytes at "
                                          "once (an archive bomb?)" % self.limits.held_bytes)
        self.held += len(data)
        try:
            yield from self._archive(lambda p: ffi.read_open_memory(p, data, len(data)),
                                     members, depth)
        finally:
            self.held -= len(data)

    def _count(self, members: tuple):
        self.count += 1
        if self.count > self.limits.members:
            raise ArchiveProblem(members, "refused: more than %d members (an archive bomb?)"
                                 % self.limits.members)

    def _unpack(self, size: int, members: tuple):
        self.unpacked += size
        if self.unpacked > self.limits.unpacked_bytes:
            raise ArchiveProblem(members, "refused: more than %d bytes unpacked (an archive "
                                          "bomb?)" % self.limits.unpacked_bytes)

    def _read(self, archive_p, members: tuple, most: int):
        """The member's bytes, or None when it holds more than most; each block read counts
        against the unpacked bytes before the next is asked for."""
        block, size, offset = ctypes.c_void_p(), ctypes.c_size_t(), ctypes.c_longlong()
        blocks, length = [], 0
        try:
            while True:
                status = ffi.read_data_block(archive_p, ctypes.byref(block), ctypes.byref(size),
                                             ctypes.byref(offset))
                if status == ffi.ARCHIVE_EOF:
                    return b"".join(blocks)
                if status != ffi.ARCHIVE_OK:  # a warning (a bad CRC) comes back as a status
                    raise libarchive.ArchiveError(ffi.error_string(archive_p))
                self._unpack(size.value, members)
                length += size.value
                if length > most:
                    return None
                blocks.append(ctypes.string_at(block, size.value))
        except libarchive.ArchiveError as error:
            raise ArchiveProblem(members, "damaged (%s)" % _reason(error)) from None


@contextlib.contextmanager
def _reading(open_archive):
    """A libarchive reader of zip and cab only, opened by open_archive(handle)."""
    archive_p = ffi.read_new()
    try:
        ffi.read_support_format_zip(archive_p)
        ffi.read_support_format_cab(archive_p)
        open_archive(archive_p)
        yield archive_p
    finally:
        ffi.read_free(archive_p)


def _name(entry_p) -> str:
    name = ffi.entry_pathname_w(entry_p)
    return name if name is not None else _text(ffi.entry_pathname(entry_p) or b"")


def _text(raw) -> str:
    """libarchive's bytes as text: UTF-8, else the code page zip names default to."""
    if isinstance(raw, str):
        return raw
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp437")


def _reason(error: libarchive.ArchiveError) -> str:
    return _text(error.msg or "no reason given")
