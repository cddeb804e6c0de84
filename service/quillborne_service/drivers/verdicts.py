"""The verdict on one device: the catalog's best driver against the installed one, with the
reasons a person can check, as plain values ready for JSON."""

import functools

from quillborne_service.drivers.catalog_model import source_text
from quillborne_service.drivers.ranking import SIGNATURE_SCORE, SIGNER_SCORE
from quillborne_service.inf.versions import newer, parse_date, parse_version

# Verdicts that mean the catalog holds a driver Windows would prefer.
BETTER_AVAILABLE = ("better_match", "newer_version", "newer_driver", "no_driver")
VERDICTS = {
    "better_match": "better match",
    "newer_version": "newer version of the same driver",
    "newer_driver": "newer driver for the same match",
    "best_match": "what you have is the best match",
    "no_driver": "no driver installed; this one fits",
    "no_match": "no catalog driver fits",
    "unranked": "the installed driver is not in the catalog and cannot be ranked",
}


# A scan's drivers state the same few versions and dates over and over: each text is parsed
# once (the values are immutable).
parsed_version = functools.lru_cache(maxsize=4096)(parse_version)
parsed_date = functools.lru_cache(maxsize=4096)(parse_date)


@functools.lru_cache(maxsize=1024)
def rank_hex(rank: int) -> str:  # a scan's ranks are few, and each is written several times
    return f"0x{rank:08X}"


def estimated_rank(match: dict) -> int:
    return (SIGNATURE_SCORE << 24) | (0xFF << 16) | match["identifier_score"]


def match_text(match: dict) -> str:
    """drivers.ranking.match as a person reads it."""
    line_place = ("hardware ID" if match["inf_list"] == "hardware" else
                  f"compatible ID {match['inf_position'] + 1}")
    return (f"{match['device_id']}, the device's {match['device_list']} ID "
            f"{match['device_position'] + 1}, is the line's {line_place} ({match['type']}: "
            f"identifier score 0x{match['identifier_score']:04X})")


def _line_dict(line) -> dict:
    """candidate_dict's values that are the line's whatever the device."""
    if line.shown is None:
        package = line.package
        line.shown = {
            "inf": package.inf_name, "provider": package.provider,
            "version": package.driver_version_text,
            "date": package.driver_date.isoformat() if package.driver_date else None,
            "class": package.class_name, "digest": package.digest,
            "description": line.description, "models_section": line.section.name,
            "install_section": line.install_section,
            "source": source_text(package.path, package.members)}
    return line.shown


def candidate_dict(candidate) -> dict:
    line, rank = candidate.line, candidate.rank
    return {**_line_dict(line), "rank": rank, "rank_hex": rank_hex(rank),
            "signature_score": SIGNATURE_SCORE, "signer_score": SIGNER_SCORE,
            "feature_score": line.feature_score, "match": candidate.match}


def _driver_text(inf: str, provider: str, version: str, date) -> str:
    when = date.isoformat() if hasattr(date, "isoformat") else (date or "no date")
    return f"{inf or 'no INF'} ({provider or 'no provider'} {version or 'no version'}, {when})"


def _candidate_text(candidate) -> str:
    line = candidate.line
    if line.shown_text is None:
        p = line.package
        line.shown_text = _driver_text(p.inf_name, p.provider, p.driver_version_text,
                                       p.driver_date)
    return (f"{line.shown_text} ranks {rank_hex(candidate.rank)}: {match_text(candidate.match)}"
            f"; feature score 0x{candidate.feature_score:02X}")


class Installed:
    """The installed driver as ranked: from its catalog package, or estimated."""
    __slots__ = ("device", "candidate", "how", "estimated", "rank", "date", "version", "provider")

    def __init__(self, device, candidate=None, how=None, estimated=None):
        self.device, self.candidate, self.how, self.estimated = device, candidate, how, estimated
        if candidate is not None:
            p = candidate.package
            self.rank, self.date, self.version = candidate.rank, p.driver_date, p.driver_version
            self.provider = p.provider
        else:
            self.rank = estimated_rank(estimated) if estimated is not None else None
            self.date, self.version = parsed_date(device.date_text), \
                parsed_version(device.version_text)
            self.provider = device.provider

    def as_dict(self) -> dict:
        d = self.device
        result = {"inf": d.inf_name, "provider": d.provider, "version": d.version_text,
                  "date": d.date_text, "in_catalog": self.candidate is not None,
                  "identified_by": self.how, "rank": self.rank,
                  "rank_hex": rank_hex(self.rank) if self.rank is not None else None,
                  "rank_estimated": self.candidate is None and self.rank is not None}
        match = self.candidate.match if self.candidate is not None else self.estimated
        result["match"] = match
        if self.candidate is not None:
            result["package"] = candidate_dict(self.candidate)
        return result

    def text(self) -> str:
        d = self.device
        name = _driver_text(d.inf_name, d.provider, d.version_text, d.date_text)
        if self.candidate is not None:
            where = "" if self.candidate.applies else \
                " (its models section is not the one this system takes)"
            return (f"the installed driver {name} is in the catalog, known by {self.how}; it "
                    f"ranks {rank_hex(self.rank)}: {match_text(self.candidate.match)}{where}")
        if self.rank is None:
            return (f"the installed driver {name} is not in the catalog, and its matching ID "
                    f"{d.matching_id!r} is not among the device's IDs")
        source = "its matching ID" if d.matching_id else \
            "the device's first hardware ID (the scan gives no matching ID)"
        return (f"the installed driver {name} is not in the catalog; from {source} it "
                f"ranks {rank_hex(self.rank)} at best (taken as signed, without FeatureScore): "
                f"{match_text(self.estimated)}")


def _compare(best, installed: Installed) -> tuple:
    """(verdict, reason) for a device with a driver and a catalog candidate."""
    if installed.candidate is not None and installed.candidate.package.id == best.package.id:
        return "best_match", "the catalog's best driver is the installed one"
    if installed.rank is None:
        return "unranked", "without a rank for the installed driver the two cannot be compared"
    if best.rank < installed.rank:
        return "better_match", \
            f"a lower rank wins: {rank_hex(best.rank)} against {rank_hex(installed.rank)}"
    p = best.package
    if best.rank == installed.rank and newer(p.driver_date, p.driver_version, installed.date,
                                             installed.version):
        same = installed.provider.strip().casefold() == p.provider.strip().casefold()
        version = ".".join(map(str, installed.version)) if installed.version else "no version"
        return ("newer_version" if same else "newer_driver"), \
            f"the same rank, and newer: {p.driver_date} {p.driver_version_text} against " \
            f"{installed.date} {version}"
    return "best_match", "no catalog driver ranks better or is newer at the same rank"


def verdict(device, best, installed: Installed) -> tuple:
    """(verdict code, reasons) for one device."""
    if best is None:
        reasons = [installed.text()] if installed is not None else []
        return "no_match", reasons + ["no line of the catalog, in a models section this system "
                                      "takes, matches the device's IDs"]
    reasons = [f"the catalog's best driver {_candidate_text(best)}"]
    if installed is None:
        return "no_driver", reasons + ["the device has no driver"]
    code, why = _compare(best, installed)
    return code, reasons + [installed.text(), why]


def _components(package, components: dict) -> list:
    """The software components the package adds, each with the scan's devices that are it."""
    return [{"id": text, "devices": components.get(text.upper(), [])}
            for text in package.components]


def extension_dict(candidate, competing: int, has_base: bool, components: dict) -> dict:
    """An extension package Windows would apply to the device (drivers.ranking.extensions_of),
    as the report and its JSON give it: the line, its match, and why it is the one."""
    p = candidate.package
    result = candidate_dict(candidate)
    result["extension_id"] = p.extension_id
    result["competing"] = competing
    result["components"] = _components(p, components)
    why = (f"extension {p.extension_id or '(no ExtensionId)'}: {_candidate_text(candidate)}; "
           + ("the only extension package with this ExtensionId that matches" if competing == 1
              else f"the newest of {competing} extension packages with this ExtensionId that "
                   "match (DriverVer date, then version, decides; rank does not)"))
    if not has_base:
        why += "; it is applied only on top of a base driver, and the device has none"
    result["reason"] = why
    return result
