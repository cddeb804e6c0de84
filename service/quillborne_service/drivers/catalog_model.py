"""The driver catalog as the matching sees it, whatever holds it: packages, their models
sections, model lines, and the index from each upper-cased ID to the lines that name it (one
entry per line, ID and kind: the line's hardware ID, or one of its compatible IDs with its
place in the line's list). An index entry carries what ranking needs of its line, so that
matching a scan reads the index and no line.

flatten() is the one place that turns a read INF into those rows; the SQLite store
(catalog.store) and MemoryCatalog here both use it, so they answer alike.
"""

import contextlib
import dataclasses

from quillborne_service.inf.classes import is_extension_class
from quillborne_service.inf.decorations import parse_decoration

HARDWARE = "hardware"
COMPATIBLE = "compatible"
KINDS = (HARDWARE, COMPATIBLE)  # stored as 0 and 1


@dataclasses.dataclass(slots=True)
class CatalogPackage:
    id: int
    digest: str  # SHA-256 of the INF's bytes, lower-case hex: what a package is known by
    md5: str  # upper-case hex, as the main edition sends an installed INF's digest
    inf_name: str
    provider: str
    class_name: str
    driver_date: object  # datetime.date or None
    driver_version_text: str
    driver_version: tuple  # or None
    feature_scores: dict  # upper-cased install section -> FeatureScore
    extension_id: str = ""  # an extension package's ExtensionId
    components: tuple = ()  # "SWC\\..." IDs of the software components it adds
    path: str = ""  # the INF file, or the outermost archive holding it
    members: tuple = ()  # the INF's place inside that archive, outermost first

    @property
    def is_extension(self) -> bool:
        return is_extension_class(self.class_name)


@dataclasses.dataclass(slots=True)
class CatalogSection:
    id: int
    package_id: int
    entry: int  # the [Manufacturer] entry naming it
    name: str
    decoration: object  # inf.decorations.Decoration, or None when undecorated


# What a view's hits() answers: plain tuples (they come straight from SQLite), one an index
# entry, with these fields in this order. kind is an index into KINDS.
HIT_FIELDS = ("id_upper", "kind", "position", "line_id", "package_id", "section_id",
              "description", "install_section")


@dataclasses.dataclass
class Flat:
    sections: list  # (entry, name, decoration text or None)
    lines: list  # (section index, description, install section, hardware ID, compatible IDs)
    ids: list  # (line index, upper-cased ID, kind index, position)


def line_ids(hardware_id: str, compatible_ids) -> list:
    """(upper-cased ID, kind index, position) for one line, each pair once, the first place
    kept (Windows ranks by the first)."""
    seen, rows = set(), []
    named = ([(hardware_id, 0, 0)] if hardware_id else []) + \
        [(c, 1, i) for i, c in enumerate(compatible_ids)]
    for text, kind, position in named:
        key = (text.upper(), kind)
        if key not in seen:
            seen.add(key)
            rows.append((key[0], kind, position))
    return rows


def flatten(package) -> Flat:
    """Rows of one inf.reader.InfPackage."""
    flat = Flat([], [], [])
    for section in package.models:
        decoration = section.decoration.text if section.decoration is not None else None
        flat.sections.append((section.entry, section.name, decoration))
        for line in section.lines:
            flat.lines.append((len(flat.sections) - 1, line.description, line.install_section,
                               line.hardware_id, tuple(line.compatible_ids)))
            for row in line_ids(line.hardware_id, line.compatible_ids):
                flat.ids.append((len(flat.lines) - 1,) + row)
    return flat


class MemoryCatalog:
    """A catalog held in memory (for tests): the same answers as the SQLite store."""

    def __init__(self):
        self.packages_by_id, self.sections, self.index, self.line_count = {}, {}, {}, 0

    def add(self, package, digest: str, md5: str = "", path: str = "", members=()) -> int:
        number = len(self.packages_by_id) + 1
        self.packages_by_id[number] = CatalogPackage(
            number, digest, md5.upper(), package.name, package.provider, package.class_name,
            package.driver_date, package.driver_version_text, package.driver_version,
            dict(package.feature_scores), package.extension_id, tuple(package.components),
            path or package.name, tuple(members))
        flat, section_ids = flatten(package), []
        for entry, name, decoration in flat.sections:
            section_ids.append(len(self.sections) + 1)
            self.sections[section_ids[-1]] = CatalogSection(
                section_ids[-1], number, entry, name,
                parse_decoration(decoration) if decoration is not None else None)
        first_line = self.line_count + 1
        self.line_count += len(flat.lines)
        for line_index, id_upper, kind, position in flat.ids:
            section_index, description, install = flat.lines[line_index][:3]
            self.index.setdefault(id_upper, []).append(
                (id_upper, kind, position, first_line + line_index, number,
                 section_ids[section_index], description, install))
        return number

    def snapshot(self):
        return contextlib.nullcontext()

    def hits(self, ids_upper) -> list:
        return [hit for i in sorted(set(ids_upper)) for hit in self.index.get(i, [])]

    def sections_of(self, package_ids) -> dict:
        wanted = set(package_ids)
        found = {}
        for section in self.sections.values():
            if section.package_id in wanted:
                found.setdefault(section.package_id, []).append(section)
        return found

    def packages(self, package_ids) -> dict:
        return {i: self.packages_by_id[i] for i in set(package_ids) if i in self.packages_by_id}


# Between the parts of a package's source: "›" with a space either side, which no path uses
# to separate its folders (/ and \\ do), so that "a › b" reads as the member b inside the
# archive a and "a/b" as a folder's file, in an archive or out of one.
SOURCE_SEPARATOR = " \u203a "


def source_text(path: str, members=()) -> str:
    """Where a package's INF came from, as a person reads it: the file, then its place inside
    the archives holding it, outermost first ("pack.zip › drivers/x64.cab › net/e1d.inf").
    A character that would disturb a line of text (a control character, an undecodable byte
    of a file name) is shown escaped, as \\x1b."""
    return SOURCE_SEPARATOR.join(_readable(part) for part in (path, *members))


def _readable(name: str) -> str:
    if name.isprintable():
        return name
    return "".join(c if c.isprintable() else _escaped(c) for c in name)


def _escaped(character: str) -> str:
    code = ord(character)
    if 0xDC80 <= code <= 0xDCFF:  # a byte a file name could not decode (surrogateescape)
        return "\\x%02x" % (code - 0xDC00)
    return "\\x%02x" % code if code < 0x100 else "\\u%04x" % code
