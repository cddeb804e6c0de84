"""Driver dates and versions as INF files and scans state them, and their order.

An INF's DriverVer says "month/day/year,w.x.y.z"; a scan's DriverDate says "1-15-2024" (month
first, "-" or "/"), sometimes an ISO date. Windows prefers the newer date, then the higher
version, so both are turned into values that compare.
"""

import datetime
import functools
import re

_MONTH_DAY_YEAR = re.compile(r"([0-9]{1,2})[-/]([0-9]{1,2})[-/]([0-9]{4})")
_YEAR_MONTH_DAY = re.compile(r"([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})")
_VERSION_PART_MAX = 0xFFFF  # each of the four parts is a 16-bit number


@functools.lru_cache(maxsize=4096)
def parse_date(text: str):
    """The date a driver states, or None when the text holds no real date."""
    text = (text or "").strip()
    match = _MONTH_DAY_YEAR.fullmatch(text)
    if match:
        month, day, year = (int(g) for g in match.groups())
    else:
        match = _YEAR_MONTH_DAY.fullmatch(text)
        if not match:
            return None
        year, month, day = (int(g) for g in match.groups())
    try:
        return datetime.date(year, month, day)
    except ValueError:
        return None


@functools.lru_cache(maxsize=4096)
def parse_version(text: str):
    """"w.x.y.z" as four numbers (missing parts 0), or None when it is no version."""
    parts = (text or "").strip().split(".")
    if not parts or len(parts) > 4 or not all(p.isascii() and p.isdigit() for p in parts):
        return None
    numbers = [int(p) for p in parts]
    if any(n > _VERSION_PART_MAX for n in numbers):
        return None
    return tuple(numbers + [0] * (4 - len(numbers)))


def parse_driver_ver(fields: list):
    """The DriverVer directive's fields: (date or None, version text, version or None)."""
    date_text = fields[0] if fields else ""
    version_text = fields[1].strip() if len(fields) > 1 else ""
    return parse_date(date_text), version_text, parse_version(version_text)


def newer(date_a, version_a, date_b, version_b) -> bool:
    """Whether driver a is newer than driver b: the later date, on the same date the higher
    version. What one side does not state is not compared."""
    if date_a is not None and date_b is not None and date_a != date_b:
        return date_a > date_b
    if version_a is not None and version_b is not None:
        return version_a > version_b
    return False
