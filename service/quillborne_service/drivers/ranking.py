"""Ranking the catalog's model lines for a scan's devices as Windows ranks drivers
(Microsoft's driver-installation documentation, "How Windows ranks drivers").

A rank is 0xSSGGTHHH, lowest best: the signature score SS, the feature score GG (the install
section's FeatureScore, 0xFF when it has none) and the identifier score THHH:
  0x0000 + n   the device's n-th hardware ID is the line's hardware ID
  0x1000 + n   the device's n-th hardware ID is one of the line's compatible IDs
  0x2000 + m   the device's m-th compatible ID is the line's hardware ID
  0x3000 + m + 0x100 * k   ... is the line's k-th compatible ID
(n, m, k counted from 0). A scan cannot say how a package is signed, so every catalog package
is taken as signed with a trusted signature, whose signature score is 0x00: ranks read
0x00GGTHHH, as setupapi.dev.log and pnputil show them. Windows logs the signer score apart
(0x0D000005 for a WHQL signature); it is not part of the rank. On equal ranks the newer
DriverVer date wins, then the higher version.

Base and extension packages ("Using an extension INF file"): the driver is chosen among base
packages only. Extension packages (Class=Extension) are applied on top of it: of those whose
lines match the device in a models section that applies, Windows takes one per ExtensionId,
the one with the newest DriverVer date, then the highest version; their ranks do not decide.

Pure: takes what the catalog answered for a scan (catalog_model's hits, packages and
sections), the devices and the system. A scan has a thousand devices or more, so the work done
for each device and hit is kept to a few look-ups: what a line's rank and order need is worked
out once a scan, and candidates with their matches are made only of the lines that are shown.
"""

import dataclasses
import operator

from quillborne_service.drivers.catalog_model import KINDS
from quillborne_service.inf import decorations as inf_decorations

SIGNATURE_SCORE = 0x00  # the rank's signature part for a trusted signature
SIGNER_SCORE = 0x0D000005  # the signer score Windows logs for a WHQL signature
DEFAULT_FEATURE_SCORE = 0xFF
MATCH_TYPES = {
    0x0000: "device hardware ID = INF hardware ID",
    0x1000: "device hardware ID = INF compatible ID",
    0x2000: "device compatible ID = INF hardware ID",
    0x3000: "device compatible ID = INF compatible ID",
}


def match(device_id: str, device_list: str, device_position: int, inf_list: str,
          inf_position: int, score: int) -> dict:
    """How a device's ID matched a line, as the report and its JSON give it: the ID, the
    device's list holding it ("hardware" or "compatible") and its place there, the line's list
    and place, the identifier score and its MATCH_TYPES. A plain dictionary: a scan makes
    thousands, and the report takes them as they are."""
    return {"device_id": device_id, "device_list": device_list,
            "device_position": device_position, "inf_list": inf_list,
            "inf_position": inf_position, "identifier_score": score,
            "type": MATCH_TYPES[score & 0xF000]}


def package_order(package) -> tuple:
    """Among equal ranks: the newer date first, then the higher version (then by name, to
    answer the same every time)."""
    date = package.driver_date.toordinal() if package.driver_date else 0
    version = tuple(map(operator.neg, package.driver_version or (0, 0, 0, 0)))
    return (-date, version, package.inf_name.lower(), package.id)


@dataclasses.dataclass(slots=True, eq=False)
class RankedLine:
    """A catalog line as one scan's ranking sees it: made once a scan, and known by its
    identity (a dictionary key)."""
    id: int
    description: str
    install_section: str
    package: object  # catalog_model.CatalogPackage
    section: object  # catalog_model.CatalogSection
    feature_score: int
    base: int  # the rank less the identifier score
    order: tuple  # package_order
    applies: bool  # its models section is the one Windows takes on this system
    extension: bool  # its package is an extension package, never the device's driver
    # What a report shows of the line whatever the device (drivers.verdicts), made when first
    # shown: a scan shows many lines more than once.
    shown: dict = None
    shown_text: str = None


class Candidate:
    """A catalog line as a driver for one device: the line, its match and its rank."""
    __slots__ = ("line", "match", "rank")

    def __init__(self, line: RankedLine, match: dict, rank: int):
        self.line, self.match, self.rank = line, match, rank

    @property
    def package(self):  # catalog_model.CatalogPackage
        return self.line.package

    @property
    def section(self):  # catalog_model.CatalogSection
        return self.line.section

    @property
    def feature_score(self) -> int:
        return self.line.feature_score

    @property
    def applies(self) -> bool:  # its models section is the one Windows takes on this system
        return self.line.applies


def positions(ids: list) -> dict:
    """Upper-cased ID -> its first place in the list."""
    found = {}
    for index, text in enumerate(ids):
        found.setdefault(text.upper(), index)
    return found


class DeviceIds:
    """A device's hardware and compatible IDs, and where each stands in its list."""
    __slots__ = ("hardware", "compatible", "hardware_at", "compatible_at")

    def __init__(self, hardware_ids: list, compatible_ids: list):
        self.hardware, self.compatible = hardware_ids, compatible_ids
        self.hardware_at, self.compatible_at = positions(hardware_ids), positions(compatible_ids)


def hardware_score(kind: int, n: int) -> int:
    """The device's n-th hardware ID is the line's hardware ID (kind 0) or one of its
    compatible IDs (kind 1). (Comparisons rather than min(): this runs for every hit of every
    device of a scan.)"""
    return (0 if kind == 0 else 0x1000) + (n if n < 0xFFF else 0xFFF)


def compatible_score(kind: int, position: int, m: int) -> int:
    """The device's m-th compatible ID is the line's hardware ID, or its compatible ID at
    position."""
    if kind == 0:
        return 0x2000 + (m if m < 0xFFF else 0xFFF)
    return 0x3000 + ((position if position < 0xF else 0xF) << 8) + (m if m < 0xFF else 0xFF)


def _hit(kind: int, position: int, line) -> tuple:
    """An index entry as Ranker.scored reads it: (kind, position, line, what a device's
    hardware ID adds its capped place to, what a compatible ID adds its to, that cap): the
    parts of hardware_score and compatible_score that depend on the entry alone."""
    return (kind, position, line, hardware_score(kind, 0), compatible_score(kind, position, 0),
            0xFFF if kind == 0 else 0xFF)


def identifier_score(id_upper: str, kind: int, position: int, ids: DeviceIds):
    """The identifier score of one index entry for the device, or None. A match through one
    of the device's hardware IDs always scores below one through its compatible IDs."""
    n = ids.hardware_at.get(id_upper)
    if n is not None:
        return hardware_score(kind, n)
    m = ids.compatible_at.get(id_upper)
    return None if m is None else compatible_score(kind, position, m)


def identifier_match(id_upper: str, kind: int, position: int, ids: DeviceIds):
    """The match of one index entry for the device, or None."""
    score = identifier_score(id_upper, kind, position, ids)
    return None if score is None else scored_match(id_upper, kind, position, ids, score)


def scored_match(id_upper: str, kind: int, position: int, ids: DeviceIds, score: int) -> dict:
    """The match of an index entry whose identifier score for the device is known."""
    if score < 0x2000:
        n = ids.hardware_at[id_upper]
        return match(ids.hardware[n], "hardware", n, KINDS[kind], position, score)
    m = ids.compatible_at[id_upper]
    return match(ids.compatible[m], "compatible", m, KINDS[kind], position, score)


def feature_score(package, install_section: str, arch: str) -> int:
    """The FeatureScore of the install section Windows takes: with the system's platform
    extension, else ".NT", else undecorated."""
    if not package.feature_scores:  # as most packages: no install section states one
        return DEFAULT_FEATURE_SCORE
    base = install_section.upper()
    names = (["%s.NT%s" % (base, arch.upper())] if arch else []) + [base + ".NT", base]
    for name in names:
        if name in package.feature_scores:
            score = package.feature_scores[name]
            return DEFAULT_FEATURE_SCORE if score is None else score
    return DEFAULT_FEATURE_SCORE


def _chosen_index(decorations: tuple, target) -> int:
    """inf.decorations.choose as an index into the decorations (-1: the undecorated
    section)."""
    choice = inf_decorations.choose(list(decorations), target)
    if choice is None or choice == "":
        return None if choice is None else -1
    return next(i for i, d in enumerate(decorations) if d is choice)


class SectionChoice:
    """Which models section of each [Manufacturer] entry Windows takes on the system."""

    def __init__(self, sections_by_package: dict, target):
        self.target, self.chosen = target, {}
        self._indexes = {}  # decoration texts -> _chosen_index: packages repeat their lists
        self.add(sections_by_package)

    def add(self, sections_by_package: dict):
        """Chooses among the sections of more packages."""
        for package_id, sections in sections_by_package.items():
            by_entry = {}
            for section in sections:
                by_entry.setdefault(section.entry, []).append(section)
            for entry, members in by_entry.items():
                self.chosen[(package_id, entry)] = self._choose(members)

    def _choose(self, members: list):
        decorated = [s for s in members if s.decoration is not None]
        texts = tuple(s.decoration.text for s in decorated)
        if texts not in self._indexes:
            self._indexes[texts] = _chosen_index(tuple(s.decoration for s in decorated),
                                                 self.target)
        chosen = self._indexes[texts]
        if chosen is None:
            return None
        if chosen < 0:
            return next((s.id for s in members if s.decoration is None), None)
        return decorated[chosen].id

    def applies(self, section) -> bool:
        return self.chosen.get((section.package_id, section.entry)) == section.id


class Ranker:
    """Ranks devices against what the catalog answered for a whole scan (its hits), so that
    each package, section and line is worked out once.

    A scan makes thousands of matches, so they are plain values: scored() answers a dictionary
    RankedLine -> (identifier score, ID, hit), the device's best match with each line (the
    upper-cased ID and the hit (kind, position, RankedLine) giving it)."""

    def __init__(self, hits: list, packages: dict, sections_by_package: dict, target):
        self.packages, self.arch, self.sections = {}, target.arch, {}
        self.choice = SectionChoice({}, target)
        self._orders, self._features, self._section_groups, self._lines = {}, {}, {}, {}
        self.by_id = {}  # upper-cased ID -> [hit]
        self.add(hits, packages, sections_by_package)

    def add(self, hits: list, packages: dict, sections_by_package: dict):
        """Takes in more of the catalog's answers (a Ranker kept for a system grows with the
        scans it ranks): the packages and sections new to it, and every hit of IDs new to it.
        An ID's hits come all at once, and a line is made once whatever the ID naming it, so
        that scored() sees each line as one key."""
        self.packages.update(packages)
        self.sections.update((s.id, s) for found in sections_by_package.values() for s in found)
        self.choice.add(sections_by_package)
        by_id, lines, ranked_line = self.by_id, self._lines, self._ranked_line
        for id_upper, kind, position, line_id, package_id, section_id, description, install \
                in hits:
            line = lines.get(line_id)
            if line is None:
                line = lines[line_id] = ranked_line(line_id, description, install, package_id,
                                                    section_id)
            found = by_id.get(id_upper)
            if found is None:
                by_id[id_upper] = [_hit(kind, position, line)]
            else:
                found.append(_hit(kind, position, line))

    @property
    def line_count(self) -> int:
        return len(self._lines)

    def _package_order(self, package) -> tuple:
        if package.id not in self._orders:
            self._orders[package.id] = package_order(package)
        return self._orders[package.id]

    def _feature_score(self, package, section, install_section: str) -> int:
        """feature_score, once a package, install section and architecture: a package's
        sections for several architectures name the same install sections."""
        arch = self.arch or (section.decoration.arch if section.decoration else None)
        key = (package.id, install_section, arch)
        if key not in self._features:
            self._features[key] = feature_score(package, install_section, arch)
        return self._features[key]

    def _section_group(self, package_id: int, section_id: int) -> tuple:
        """(package, section, package order, whether the section applies, whether the package
        is an extension): the same for every line of a models section, and worked out once."""
        group = self._section_groups.get(section_id)
        if group is None:
            package, section = self.packages[package_id], self.sections[section_id]
            group = self._section_groups[section_id] = (
                package, section, self._package_order(package), self.choice.applies(section),
                package.is_extension)
        return group

    def _ranked_line(self, line_id: int, description: str, install_section: str,
                     package_id: int, section_id: int) -> RankedLine:
        package, section, order, applies, extension = self._section_group(package_id,
                                                                           section_id)
        feature = self._feature_score(package, section, install_section)
        return RankedLine(line_id, description, install_section, package, section, feature,
                          (SIGNATURE_SCORE << 24) | (feature << 16), order, applies, extension)

    def scored(self, ids: DeviceIds) -> dict:
        """The device's best match with each catalog line naming one of its IDs: the scores
        of hardware_score and compatible_score, from what _hit worked out of each entry."""
        by_id, hardware_at = self.by_id, ids.hardware_at
        best = {}
        known_match = best.get
        for id_upper, n in hardware_at.items():
            hits = by_id.get(id_upper)
            if hits is None:
                continue
            if n > 0xFFF:
                n = 0xFFF
            for hit in hits:
                score, line = hit[3] + n, hit[2]
                known = known_match(line)
                if known is None or score < known[0]:
                    best[line] = (score, id_upper, hit)
        for id_upper, m in ids.compatible_at.items():
            # An ID in both lists counts at its place among the hardware IDs, which scores better.
            hits = by_id.get(id_upper)
            if hits is None or id_upper in hardware_at:
                continue
            for hit in hits:
                cap = hit[5]
                score, line = hit[4] + (m if m < cap else cap), hit[2]
                known = known_match(line)
                if known is None or score < known[0]:
                    best[line] = (score, id_upper, hit)
        return best

    def candidate(self, ids: DeviceIds, line: RankedLine, match: tuple) -> Candidate:
        """The Candidate of one of scored()'s lines with its match."""
        score, id_upper, (kind, position, *_) = match
        return Candidate(line, scored_match(id_upper, kind, position, ids, score),
                         line.base | score)


def line_order(line: RankedLine, score: int) -> tuple:
    """Sorts the best first: the rank, then package_order, then the line."""
    return (line.base | score, line.order, line.id)


def best_of(found: dict) -> tuple:
    """Of scored()'s lines, the base driver Windows would take, and how many base packages have
    a line whose models section applies: ((line, match) of the best whose models section
    applies, or None; that count). Ranks are compared first: line_order's tuples only on equal
    ranks."""
    best, best_rank, packages = None, None, set()
    for line, match in found.items():
        if not line.applies or line.extension:
            continue
        packages.add(line.package.id)
        rank = line.base | match[0]
        if best is None or rank < best_rank or (
                rank == best_rank and (line.order, line.id) < (best[0].order, best[0].id)):
            best, best_rank = (line, match), rank
    return best, len(packages)


def extension_group(package) -> str:
    """The ExtensionId Windows picks one package of; an extension package without one (Windows
    would refuse to install it) is a group of its own."""
    return package.extension_id or "digest:" + package.digest


def extensions_of(found: dict) -> list:
    """Of scored()'s lines, the extension packages Windows would apply on top of the base
    driver: for each ExtensionId, the newest by DriverVer date, then the highest version (as
    "Using an extension INF file" says; package_order is that order), among the packages with
    a line that matches in a models section that applies. [(line, match, how many packages
    of its ExtensionId matched)] by ExtensionId; of the chosen package, its best-ranked line."""
    groups = {}
    for line, match in found.items():
        if line.applies and line.extension:
            groups.setdefault(extension_group(line.package), []).append((line, match))
    if not groups:  # as for most devices
        return []
    chosen = []
    for key in sorted(groups):
        members = groups[key]
        newest = min(line.order for line, _ in members)
        line, match = min(((line, match) for line, match in members if line.order == newest),
                          key=lambda item: line_order(item[0], item[1][0]))
        chosen.append((line, match, len({other.package.id for other, _ in members})))
    return chosen
