"""What the driver catalog says of each device of a scan: the driver Windows would take from it,
how the installed driver ranks, and a verdict with its reasons, as plain values ready for JSON.

The installed driver is looked for among the catalog packages whose lines match the device:
first by the MD5 digest of its INF (the main edition sends it), then by its INF name with the
same provider and version (not for the oemNN.inf names Windows gives copied packages, which
differ from computer to computer), then by the same provider, version and date with a line for
the device's matching ID. When it is not in the catalog its rank is estimated from its matching
ID as the best it can be: signed, no FeatureScore, the ID matched as the line's hardware ID
(without a matching ID in the scan, the device's first hardware ID).

Pure: takes a catalog view (catalog_model) and the decoded scan.
"""

import dataclasses
import operator
import re

from quillborne_service.drivers import ranking
from quillborne_service.drivers.verdicts import (BETTER_AVAILABLE, VERDICTS, Installed,
                                                 candidate_dict, extension_dict, parsed_date,
                                                 parsed_version, verdict)
from quillborne_service.inf.decorations import TargetOs
from quillborne_service.scans.report import id_list

ASSUMPTIONS = [
    "Every catalog package is taken as signed with a trusted signature (signature score 0x00 "
    "in its rank; signer score 0x0D000005, as for WHQL): a scan cannot say how a package is "
    "signed.",
    "INF strings are read as on an English (United States) system.",
]
_OEM_NAME = re.compile(r"oem[0-9]+\.inf", re.IGNORECASE)


@dataclasses.dataclass(slots=True)
class DeviceQuery:
    number: int
    name: str = ""
    class_name: str = ""
    hardware_ids: list = dataclasses.field(default_factory=list)
    compatible_ids: list = dataclasses.field(default_factory=list)
    matching_id: str = ""
    inf_name: str = ""
    inf_md5: str = ""  # the main edition's digest of the installed INF
    provider: str = ""
    version_text: str = ""
    date_text: str = ""

    @property
    def has_driver(self) -> bool:
        return bool(self.inf_name.strip() or self.version_text.strip() or
                    self.date_text.strip() or self.provider.strip())


def _scan_arch(text: str):
    text = text.lower()
    if "arm" in text:
        return "arm64" if "64" in text else "arm"
    if "64" in text:
        return "amd64"
    if "32" in text or "86" in text:
        return "x86"
    return None


def _scan_version(text: str) -> list:
    numbers = []
    for part in text.strip().split(".")[:3]:
        if not (part.isascii() and part.isdigit()):
            break
        numbers.append(int(part))
    return numbers + [None] * (3 - len(numbers))


def target_os(computer: list) -> TargetOs:
    """The system a scan describes, from its computer lines (OSArchitecture, Version such as
    "10.0.19045", Caption)."""
    values = {}
    for key, value in computer:
        values.setdefault(key, value)
    major, minor, build = _scan_version(values.get("Version", ""))
    caption = values.get("Caption", "").lower()
    product_types = (frozenset({2, 3}) if "server" in caption else
                     frozenset({1}) if "windows" in caption else None)
    return TargetOs(_scan_arch(values.get("OSArchitecture", "")), major, minor, build,
                    product_types)


# The device fields a query reads, in the order _query takes them.
_QUERY_FIELDS = ("Name", "ClassName", "HardwareIDs", "CompatibleIDs", "MatchingDeviceID",
                 "InfPath", "InfMD5", "ProviderName", "DriverVersion", "DriverDate")


def device_queries(decoded: dict) -> list:
    """The devices of a decoded scan (decoding.fields.decode_scan), either edition. A field the
    edition does not send, or a device does not have, reads as empty."""
    names = list(decoded.get("device_fields") or [])
    width, at = len(names), {name: index for index, name in enumerate(names)}
    pick = operator.itemgetter(*(at.get(key, width) for key in _QUERY_FIELDS))
    queries = []
    for device in decoded.get("devices", []):
        fields = list(device["fields"][:width])
        fields += [""] * (width + 1 - len(fields))  # up to the empty column past the end
        queries.append(_query(device["number"], *pick(fields)))
    return queries


def _query(number, name, class_name, hardware, compatible, matching, inf, md5, provider,
           version, date) -> DeviceQuery:
    return DeviceQuery(number, name, class_name, id_list(hardware), id_list(compatible),
                       matching.strip(), inf.strip().replace("/", "\\").rpartition("\\")[2],
                       md5.strip(), provider.strip(), version.strip(), date.strip())


def _same_text(a: str, b: str) -> bool:
    return a.strip().casefold() == b.strip().casefold()


_RULES = ("the MD5 digest of its INF", "its INF name, provider and version",
          "its provider, version and date, and a line for its matching ID")


class _Release:
    """What the scan says of the installed driver, made ready to compare."""
    __slots__ = ("md5", "provider", "version", "date", "name", "matching_id")

    def __init__(self, device: DeviceQuery):
        self.md5 = device.inf_md5.upper()
        self.provider = device.provider.strip().casefold()
        self.version = parsed_version(device.version_text)
        self.date = parsed_date(device.date_text)
        self.name = device.inf_name if not _OEM_NAME.fullmatch(device.inf_name) else ""
        self.matching_id = device.matching_id.upper()

    def rule(self, package, id_upper: str):
        """Which of _RULES knows the package, matched through id_upper, as the installed
        driver, or None."""
        if self.md5 and self.md5 == package.md5:
            return 0
        if self.version is None or self.version != package.driver_version or \
                self.provider != package.provider.strip().casefold():
            return None
        if self.name and _same_text(self.name, package.inf_name):
            return 1
        if (self.date is None or self.date == package.driver_date) and self.matching_id and \
                self.matching_id == id_upper:
            return 2
        return None


def _may_be_known(device: DeviceQuery, found: dict) -> bool:
    """Whether a package of the lines found has the installed driver's INF digest or version,
    which every rule of _Release asks for: most devices' drivers are not in the catalog."""
    md5, version = device.inf_md5.upper(), parsed_version(device.version_text)
    if not md5 and version is None:
        return False
    for line in found:
        if line.extension:
            continue
        package = line.package
        if (md5 and md5 == package.md5) or (version is not None and
                                           version == package.driver_version):
            return True
    return False


def find_installed(device: DeviceQuery, found: dict):
    """(the installed driver's line and match, of Ranker.scored's, and how it was known) or
    (None, None), for a device with a driver. Of the package's lines, the one matched through
    the device's matching ID is the one Windows took."""
    if not _may_be_known(device, found):
        return None, None
    release, known = _Release(device), None
    for line, (_, id_upper, _) in found.items():
        if line.extension:  # the device's driver is a base package
            continue
        rule = release.rule(line.package, id_upper)
        if rule is not None and (known is None or rule < known[1]):
            known = (line.package.id, rule)
    if known is None:
        return None, None

    def preference(item):  # through the matching ID, in a section that applies, best rank
        line, (score, id_upper, _) = item
        return (id_upper != release.matching_id, not line.applies,
                ranking.line_order(line, score))

    return min((item for item in found.items() if item[0].package.id == known[0]),
               key=preference), _RULES[known[1]]


def estimated_match(device: DeviceQuery, ids: ranking.DeviceIds):
    """The best match the installed driver can have had through its matching ID (as the line's
    hardware ID), or None when the matching ID is not among the device's IDs. A scan without a
    matching ID (a system that gives none) is taken at the best any driver can have: the
    device's first hardware ID, so that a catalog driver ranked lower is better all the same."""
    wanted = device.matching_id.upper()
    if not wanted and device.hardware_ids:
        wanted = device.hardware_ids[0].upper()
    if not wanted:
        return None
    return ranking.identifier_match(wanted, 0, 0, ids)


def analyse_device(device: DeviceQuery, ids: ranking.DeviceIds,
                   ranker: ranking.Ranker, components: dict = None) -> dict:
    """components: upper-cased "SWC\\..." ID -> the numbers of the scan's devices with it."""
    found = ranker.scored(ids)
    best, candidates = ranking.best_of(found)
    if best is not None:
        best = ranker.candidate(ids, *best)
    installed, has_driver = None, device.has_driver
    if has_driver:
        line, how = find_installed(device, found)
        candidate = ranker.candidate(ids, *line) if line is not None else None
        installed = Installed(device, candidate, how,
                              None if candidate is not None else estimated_match(device, ids))
    code, reasons = verdict(device, best, installed)
    has_base = best is not None or has_driver
    extensions = [extension_dict(ranker.candidate(ids, line, match), competing, has_base,
                                 components or {})
                  for line, match, competing in ranking.extensions_of(found)]
    return {"number": device.number, "name": device.name, "class": device.class_name,
            "verdict": code, "verdict_text": VERDICTS[code], "reasons": reasons,
            "best": candidate_dict(best) if best is not None else None,
            "installed": installed.as_dict() if installed is not None else None,
            "candidates": candidates, "extensions": extensions}


def software_components(devices: list, ids: list = None) -> dict:
    """Upper-cased hardware ID -> the numbers of the devices with it, for the software
    components ("SWC\\...") the scan has: what an extension's or a driver's AddComponent makes.
    ids: the devices' DeviceIds, when made already (their hardware IDs upper-cased, each
    once)."""
    found = {}
    if ids is None:
        ids = [ranking.DeviceIds(d.hardware_ids, ()) for d in devices]
    for device, device_ids in zip(devices, ids):
        for key in device_ids.hardware_at:
            if key.startswith("SWC\\") and device.number not in found.get(key, ()):
                found.setdefault(key, []).append(device.number)
    return found


def analyse_devices(view, devices: list, target: TargetOs) -> list:
    """One result a device; the catalog is asked once for all of them."""
    ids = [ranking.DeviceIds(d.hardware_ids, d.compatible_ids) for d in devices]
    wanted = set()
    for device_ids in ids:
        wanted.update(device_ids.hardware_at, device_ids.compatible_at)
    ranker = scan_ranker(view, wanted, target)
    components = software_components(devices, ids)
    return [analyse_device(device, device_ids, ranker, components)
            for device, device_ids in zip(devices, ids)]


def scan_ranker(view, wanted: set, target: TargetOs) -> ranking.Ranker:
    """A Ranker holding every catalog line that names one of the wanted IDs: the one a view
    keeps for the system (catalog.index's, which has ranker()), or one made of its answers."""
    if hasattr(view, "ranker"):
        return view.ranker(wanted, target)
    with view.snapshot():
        hits = view.hits(wanted)
        package_ids = {hit[4] for hit in hits}  # catalog_model.HIT_FIELDS
        packages, sections = view.packages(package_ids), view.sections_of(package_ids)
    return ranking.Ranker(hits, packages, sections, target)


def _system(target: TargetOs) -> dict:
    system = dataclasses.asdict(target)
    if target.product_types is not None:
        system["product_types"] = sorted(target.product_types)
    return system


def _assumptions(target: TargetOs) -> list:
    unknown = [label for label, value in (("architecture", target.arch),
                                          ("Windows version", target.major),
                                          ("workstation or server", target.product_types))
               if value is None]
    return ASSUMPTIONS + (["The scan does not say the system's %s: models sections are not "
                           "held against it." % ", ".join(unknown)] if unknown else [])


def analyse_scan(view, decoded: dict, last_filled: str = None) -> dict:
    """The catalog's verdict on every device of a decoded scan, and the counts."""
    target = target_os(decoded.get("computer", []))
    devices = analyse_devices(view, device_queries(decoded), target)
    counts = {code: 0 for code in VERDICTS}
    for device in devices:
        counts[device["verdict"]] += 1
    return {"system": _system(target), "assumptions": _assumptions(target),
            "catalog_last_filled": last_filled, "counts": counts,
            "better_available": sum(counts[code] for code in BETTER_AVAILABLE),
            "devices": devices}
