"""The catalog's packages for one ID, ranked as Windows would rank them on a system a person
picks, for a device whose first hardware ID is that ID: what a /catalog/ids page shows.

The ranking is the report's (drivers.ranking): Ranker.scored over the catalog's hits for the ID,
then line_order. Base packages come in the order Windows would take them, those whose models
section this system does not take apart with the reason; extension packages are grouped by
ExtensionId, the one Windows would apply (extensions_of) marked.

Pure: takes what the catalog answered for the ID (drivers.catalog_model's hits, packages, sections).
"""

import dataclasses

from quillborne_service.catalog.text import architecture_name, product_type_text, version_text
from quillborne_service.drivers import ranking as driver_ranking
from quillborne_service.drivers.verdicts import match_text, rank_hex
from quillborne_service.inf import decorations as inf_decorations
from quillborne_service.inf.decorations import TargetOs

WORKSTATION = frozenset({1})
SERVER = frozenset({2, 3})  # as a scan of a server reads: a domain controller or not


@dataclasses.dataclass(frozen=True)
class System:
    key: str  # as the page's address gives it
    label: str
    target: TargetOs


SYSTEMS = (
    System("win11-24h2-x64", "Windows 11 24H2 x64 (10.0.26100)",
           TargetOs("amd64", 10, 0, 26100, WORKSTATION)),
    System("win11-23h2-x64", "Windows 11 23H2 x64 (10.0.22631)",
           TargetOs("amd64", 10, 0, 22631, WORKSTATION)),
    System("win11-24h2-arm64", "Windows 11 24H2 Arm64 (10.0.26100)",
           TargetOs("arm64", 10, 0, 26100, WORKSTATION)),
    System("win10-22h2-x64", "Windows 10 22H2 x64 (10.0.19045)",
           TargetOs("amd64", 10, 0, 19045, WORKSTATION)),
    System("win10-22h2-x86", "Windows 10 22H2 x86 (10.0.19045)",
           TargetOs("x86", 10, 0, 19045, WORKSTATION)),
    System("win10-1607-x64", "Windows 10 1607 x64 (10.0.14393)",
           TargetOs("amd64", 10, 0, 14393, WORKSTATION)),
    System("server2022-x64", "Windows Server 2022 x64 (10.0.20348)",
           TargetOs("amd64", 10, 0, 20348, SERVER)),
)
SYSTEMS_BY_KEY = {system.key: system for system in SYSTEMS}
DEFAULT_SYSTEM = SYSTEMS[0]


@dataclasses.dataclass
class Entry:
    """One catalog line that names the ID, as ranked on the system."""
    line: driver_ranking.RankedLine
    rank: int
    match: dict  # drivers.ranking.match
    why_not: str = ""  # why its models section is not taken on this system; "" when it is
    chosen: bool = False  # the extension Windows would apply, of its ExtensionId

    @property
    def package(self):  # drivers.catalog_model.CatalogPackage
        return self.line.package

    @property
    def rank_hex(self) -> str:
        return rank_hex(self.rank)

    @property
    def match_text(self) -> str:
        return match_text(self.match)

    @property
    def matched_as(self) -> str:
        """Which of the line's IDs the device's ID is."""
        if self.match["inf_list"] == "hardware":
            return "hardware ID"
        return "compatible ID %d" % (self.match["inf_position"] + 1)


@dataclasses.dataclass
class ExtensionGroup:
    extension_id: str  # "" for extension packages that state none
    entries: list  # Entry: those whose section is taken, newest first, then the others

    @property
    def chosen(self):
        return next((entry for entry in self.entries if entry.chosen), None)


@dataclasses.dataclass
class IdRanking:
    id: str
    system: System
    packages: int  # how many packages name the ID, whatever the system
    base: list  # Entry: base lines whose section is taken, in the order Windows takes them
    base_not_taken: list  # Entry: the other base lines, each with why
    extensions: list  # ExtensionGroup, by ExtensionId


def rank_id(id_text: str, hits: list, packages: dict, sections_by_package: dict,
            system: System) -> IdRanking:
    """Ranks the hits for id_text (drivers.catalog_model.HIT_FIELDS rows) as for a device with that
    single hardware ID."""
    ranker = driver_ranking.Ranker(hits, packages, sections_by_package, system.target)
    ids = driver_ranking.DeviceIds([id_text], [])
    found = ranker.scored(ids)
    entries = {line: _entry(ranker, ids, line, scored) for line, scored in found.items()}
    for line, _, _ in driver_ranking.extensions_of(found):
        entries[line].chosen = True
    ordered = sorted(entries.values(), key=lambda e: driver_ranking.line_order(
        e.line, e.match["identifier_score"]))
    base = [e for e in ordered if not e.line.extension]
    return IdRanking(id_text, system, len({hit[4] for hit in hits}),
                     [e for e in base if e.line.applies],
                     [e for e in base if not e.line.applies],
                     _extension_groups([e for e in ordered if e.line.extension]))


def _entry(ranker, ids, line, scored) -> Entry:
    candidate = ranker.candidate(ids, line, scored)
    why = "" if line.applies else why_not_taken(line.section, ranker)
    return Entry(line, candidate.rank, candidate.match, why)


def _extension_groups(entries: list) -> list:
    groups = {}
    for entry in entries:
        groups.setdefault(driver_ranking.extension_group(entry.package), []).append(entry)
    return [ExtensionGroup(members[0].package.extension_id,
                           sorted(members, key=lambda e: (not e.line.applies, e.line.order,
                                                          e.line.id)))
            for _, members in sorted(groups.items())]


def why_not_taken(section, ranker: driver_ranking.Ranker) -> str:
    """Why Windows does not take this models section on the ranker's system: what its
    decoration asks that the system is not, or the section of the same [Manufacturer] entry
    Windows takes instead."""
    own = refusal(section.decoration, ranker.choice.target)
    taken = ranker.choice.chosen.get((section.package_id, section.entry))
    if taken is None:
        return own or "no models section of its [Manufacturer] entry is for this system"
    instead = "Windows takes %s of the same [Manufacturer] entry" % ranker.sections[taken].name
    return "%s; %s" % (own, instead) if own else instead + ", which fits this system closer"


def refusal(decoration, target: TargetOs):
    """What a decoration (None: undecorated) asks that the system is not, or None when it
    applies; in the order inf.decorations.applies looks."""
    if decoration is None:
        if inf_decorations.undecorated_applies(target):
            return None
        return "an undecorated section is for x86 only"
    if inf_decorations.applies(decoration, target):
        return None
    if not decoration.known:
        return "%s is not a decoration Windows understands" % decoration.text
    if decoration.arch is None and decoration.major is None:
        return "a bare NT section is for x86 only"
    if decoration.arch and target.arch and decoration.arch != target.arch:
        return "it is for %s, and this system is %s" % (architecture_name(decoration.arch),
                                                        architecture_name(target.arch))
    if decoration.suite_mask:
        return "it asks for suite mask 0x%X, which is not taken here" % decoration.suite_mask
    if decoration.product_type and target.product_types is not None and \
            decoration.product_type not in target.product_types:
        return "it is for %s only" % product_type_text(decoration.product_type)
    if decoration.major is not None:
        return "it is for Windows %s, and this system is %d.%d.%d" % (
            version_text(decoration.major, decoration.minor, decoration.build),
            target.major, target.minor or 0, target.build or 0)
    return "its decoration %s does not fit this system" % decoration.text
