"""The driver catalog as its own pages read it: a page of packages (all, or those a filter
finds), one package with its models sections and lines, and what the catalog holds for one ID.

Reads only, in SQL through a catalog view (catalog.store.SqliteCatalog over the thread's catalog
reader, see catalog.now); the caller holds the view's snapshot, so that one page's reads see one
state of the catalog.
"""

import dataclasses
import functools
import json

from quillborne_service.catalog import text as catalog_text
from quillborne_service.drivers.catalog_model import source_text
from quillborne_service.drivers.ranking import SectionChoice, feature_score
from quillborne_service.inf.decorations import parse_decoration

# A word may be looked for in every ID of the catalog (60 ms for 350,000 on the bench's
# catalog): a bound on what one filter costs.
MAX_FILTER_WORDS = 6
_ORDER = " ORDER BY provider COLLATE NOCASE, inf_name COLLATE NOCASE, driver_date DESC, id"
_LISTED = ("SELECT id, digest, inf_name, provider, class, driver_date, driver_version,"
           " extension_id, path, members FROM catalog_packages")
COMPONENT_CLASS = "SOFTWARECOMPONENT"
MAX_SHORTER = 8  # the less specific IDs looked for: a device's have far fewer parts


class TooManyWords(ValueError):
    pass


def filter_words(text: str) -> list:
    """The filter's words, each once, case aside; TooManyWords past MAX_FILTER_WORDS."""
    words = list(dict.fromkeys(word.casefold() for word in text.split()))
    if len(words) > MAX_FILTER_WORDS:
        raise TooManyWords("A filter takes at most %d words." % MAX_FILTER_WORDS)
    return words


@functools.lru_cache(maxsize=1024)
def _members(text: str) -> tuple:
    return tuple(json.loads(text))  # most packages store "[]"


@functools.lru_cache(maxsize=1024)
def _decoration(text: str):
    return parse_decoration(text)  # decorations repeat from package to package


def _matching_ids(conn, words: list) -> set:
    """The ids of the packages in which every word is found: in the provider, the INF's name,
    the class, the source as shown, or one of the IDs its lines name. A word's look through
    every ID of the catalog (the costly part) is made only for the packages still in question
    whose text lacks it."""
    texts = _package_texts(conn)
    found = set(texts)
    for word in words:
        by_text = {number for number in found if word in texts[number]}
        rest = found - by_text
        if rest:
            rest &= _with_an_id_holding(conn, word)
        found = by_text | rest
        if not found:
            break
    return found


def _package_texts(conn) -> dict:
    """Package id -> its provider, INF name, class and source, case folded."""
    return {number: "\n".join((provider, inf, class_name,
                               source_text(path, _members(members)))).casefold()
            for number, provider, inf, class_name, path, members in conn.execute(
                "SELECT id, provider, inf_name, class, path, members FROM catalog_packages")}


def _with_an_id_holding(conn, word: str) -> set:
    """The ids of the packages with a line naming an ID that holds the word (the index's IDs
    are upper-cased as Python does it, and so is the word)."""
    return {row[0] for row in conn.execute(
        "SELECT DISTINCT package_id FROM catalog_ids WHERE instr(id_upper, ?) > 0",
        (word.upper(),))}


def package_page(conn, words: list, offset: int, size: int) -> tuple:
    """(how many packages the words find, all of them without words; the listed rows of the
    `size` from `offset` on), ordered by provider, then INF name."""
    if not words:
        total = conn.execute("SELECT COUNT(*) FROM catalog_packages").fetchone()[0]
        rows = conn.execute(_LISTED + _ORDER + " LIMIT ? OFFSET ?", (size, offset))
    else:
        found = _matching_ids(conn, words)
        total = len(found)
        rows = conn.execute(_LISTED + " WHERE id IN (SELECT value FROM json_each(?))" + _ORDER +
                            " LIMIT ? OFFSET ?", (json.dumps(sorted(found)), size, offset))
    rows = rows.fetchall()
    arches = _architectures(conn, [row[0] for row in rows])
    return total, [_listed(row, arches.get(row[0], [])) for row in rows]


def _listed(row, architectures: list) -> dict:
    (number, digest, inf, provider, class_name, date, version, extension_id, path,
     members) = row
    return {"digest": digest, "inf": inf, "provider": provider, "class": class_name,
            "date": date or "", "version": version, "extension_id": extension_id,
            "component": class_name.strip().upper() == COMPONENT_CLASS,
            "source": source_text(path, _members(members)),
            "architectures": architectures}


def _architectures(conn, package_ids: list) -> dict:
    """Package id -> the architectures its models sections with lines serve (a section named
    but empty, as some INF files keep to turn older systems away, serves none)."""
    found = {}
    for package_id, decoration in conn.execute(
            "SELECT s.package_id, s.decoration FROM catalog_sections s WHERE s.id IN"
            " (SELECT DISTINCT section_id FROM catalog_lines WHERE package_id IN"
            " (SELECT value FROM json_each(?)))", (json.dumps(package_ids),)):
        found.setdefault(package_id, []).append(
            None if decoration is None else _decoration(decoration))
    return {number: catalog_text.architectures(decorations)
            for number, decorations in found.items()}


@dataclasses.dataclass
class Line:
    description: str
    install_section: str
    feature_score: int
    hardware_id: str
    compatible_ids: list


@dataclasses.dataclass
class Section:
    name: str
    reading: catalog_text.DecorationReading
    taken_on: list  # labels of the named systems Windows takes it on
    lines: list


@dataclasses.dataclass
class Entry:
    number: int  # the [Manufacturer] entry, from 1
    models: str  # the models section name it gives, undecorated
    sections: list


def package(view, digest: str, systems) -> dict:
    """The package with this digest (SHA-256, lower-case hex) as its page shows it, or None:
    its facts, and its [Manufacturer] entries with their models sections and lines; each
    section with the systems (id_ranking.System) Windows takes it on."""
    row = view.conn.execute(
        "SELECT id, class_guid, catalog_file, imported FROM catalog_packages WHERE digest = ?",
        (digest,)).fetchone()
    if row is None:
        return None
    number, class_guid, catalog_file, imported = row
    found = view.packages([number])[number]
    sections = view.sections_of([number]).get(number, [])
    with_lines = _sections_with_lines(view.conn, number)
    return {"package": found, "class_guid": class_guid, "catalog_file": catalog_file,
            "imported": imported, "source": source_text(found.path, found.members),
            "extension": found.is_extension,
            "component": found.class_name.strip().upper() == COMPONENT_CLASS,
            "entries": _entries(view.conn, found, sections, systems),
            "architectures": catalog_text.architectures(
                s.decoration for s in sections if s.id in with_lines)}


def _sections_with_lines(conn, package_id: int) -> set:
    return {row[0] for row in conn.execute(
        "SELECT DISTINCT section_id FROM catalog_lines WHERE package_id = ?", (package_id,))}


def _entries(conn, found, sections: list, systems) -> list:
    lines = {}
    for section_id, description, install, hardware_id, compatible in conn.execute(
            "SELECT section_id, description, install_section, hardware_id, compatible_ids"
            " FROM catalog_lines WHERE package_id = ? ORDER BY id", (found.id,)):
        lines.setdefault(section_id, []).append((description, install, hardware_id,
                                                 json.loads(compatible)))
    choices = [(system.label, SectionChoice({found.id: sections}, system.target))
               for system in systems]
    entries = {}
    for section in sorted(sections, key=lambda s: (s.entry, s.id)):
        arch = section.decoration.arch if section.decoration is not None else None
        shown = Section(section.name, catalog_text.read_decoration(section.decoration),
                        [label for label, choice in choices if choice.applies(section)],
                        [Line(d, i, feature_score(found, i, arch), h, c)
                         for d, i, h, c in lines.get(section.id, [])])
        if section.entry not in entries:
            entries[section.entry] = Entry(section.entry + 1, _undecorated_name(section), [])
        entries[section.entry].sections.append(shown)
    return list(entries.values())


def _undecorated_name(section) -> str:
    if section.decoration is None:
        return section.name
    return section.name[:len(section.name) - len(section.decoration.text) - 1]


def id_answer(view, id_text: str) -> tuple:
    """What ranking the ID needs: (its hits, their packages, those packages' sections)."""
    hits = view.hits([id_text.upper()])
    package_ids = {hit[4] for hit in hits}  # drivers.catalog_model.HIT_FIELDS
    return hits, view.packages(package_ids), view.sections_of(package_ids)


def related_ids(conn, id_text: str, most: int = 20) -> tuple:
    """IDs of the catalog that this one begins with, or that begin with it, at an "&" (a
    device's longer and shorter hardware IDs, such as USB\\VID_v&PID_p&REV_r and
    USB\\VID_v&PID_p): ([(ID, packages)] shorter, [(ID, packages)] longer, how many longer
    IDs in all); the first `most` longer ones."""
    wanted = id_text.upper()
    parts = wanted.split("&")
    # A device's IDs have a few parts; an address can have thousands, whose prefixes would
    # fill the memory: the longest few are enough.
    shorter = ["&".join(parts[:n]) for n in range(max(1, len(parts) - MAX_SHORTER), len(parts))]
    counts = "SELECT id_upper, COUNT(DISTINCT package_id) FROM catalog_ids WHERE %s" \
             " GROUP BY id_upper ORDER BY id_upper"
    found_shorter = conn.execute(counts % "id_upper IN (SELECT value FROM json_each(?))",
                                 (json.dumps(shorter),)).fetchall()
    # "&" is followed by "'" in code point order: the range holds exactly the IDs that begin
    # with the ID and "&".
    span = (wanted + "&", wanted + "'")
    longer = conn.execute(counts % "id_upper >= ? AND id_upper < ?" + " LIMIT ?",
                          span + (most,)).fetchall()
    total = conn.execute("SELECT COUNT(DISTINCT id_upper) FROM catalog_ids"
                         " WHERE id_upper >= ? AND id_upper < ?", span).fetchone()[0]
    return found_shorter, longer, total
