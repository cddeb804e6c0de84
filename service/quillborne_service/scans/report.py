"""What a person reads in one decoded scan: its devices in one shape for both editions, each
with its driver's age and its problem's meaning, the counts at a glance, and the devices grouped
by class with the troubled ones first.

Pure: takes the decoded scan (decoding.fields.decode_scan) and the day to measure ages from.
"""

import dataclasses
import datetime
import functools

from quillborne_service.inf.versions import parse_date as parse_driver_date
from quillborne_service.scans.device_problems import has_problem, problem_meaning

OLD_DRIVER_YEARS = 5
NO_CLASS = "(no class)"

COMPUTER_LABELS = {
    "bios": "BIOS", "CSName": "Computer name", "Caption": "Operating system",
    "Version": "System version", "MaxProcessMemorySize": "Largest process memory",
    "OSArchitecture": "Architecture", "IdentifyingNumber": "Serial number",
    "CSProuctVersion": "Product version", "Model": "Model", "Manufacturer": "Manufacturer",
}


@dataclasses.dataclass
class Device:
    number: int
    name: str
    class_name: str
    version: str
    provider: str
    date_text: str
    inf: str
    instance_id: str  # main edition only: the portable edition sends none
    driver_key: str
    hardware_ids: list
    compatible_ids: list
    matching_id: str
    problem_code: str
    date: datetime.date = None
    age_days: int = None
    old: bool = False  # dated OLD_DRIVER_YEARS years or more before the day of the report

    # Read several times a device by the page, its counts and its order: worked out once.
    @functools.cached_property
    def problem(self) -> bool:
        return has_problem(self.problem_code)

    @functools.cached_property
    def problem_meaning(self) -> str:
        return problem_meaning(self.problem_code)

    @functools.cached_property
    def has_driver(self) -> bool:
        """A device has a driver when its driver key gives any of the driver's values."""
        return any(value.strip() for value in (self.inf, self.version, self.date_text,
                                               self.provider))


def years_after(date: datetime.date, years: int):
    """The same day `years` later; 29 February becomes 1 March in a common year. None past the
    calendar's last year (9999): a driver may state any year up to it."""
    year = date.year + years
    if year > datetime.MAXYEAR:
        return None
    try:
        return date.replace(year=year)
    except ValueError:
        return date.replace(year=year, month=3, day=1)


def age_text(days: int) -> str:
    """An age a person reads at a glance: days, then months, then years."""
    if days < 0:
        return "dated after the scan"
    if days < 60:
        return "%d day%s" % (days, "" if days == 1 else "s")
    if days < 730:
        return "%d months" % (days // 30)
    return "%d years" % (days // 365)


def id_list(text: str) -> list:
    """Hardware or compatible ids as either edition joins them ("a, b" or "a,b,")."""
    return [item for item in map(str.strip, text.split(",")) if item]


def _fields_by_name(device: dict, names: list) -> dict:
    fields = list(device["fields"]) + [""] * max(0, len(names) - len(device["fields"]))
    return dict(zip(names, fields))


def _driver_key(edition: str, f: dict) -> str:
    if edition == "main":
        return f.get("Driver", "")
    # The portable edition sends "<device id>\<driver key>" as its device path.
    path, device_id = f.get("DevicePath", ""), f.get("DeviceID", "")
    return path[len(device_id) + 1:] if path.startswith(device_id + "\\") else ""


def make_device(edition: str, device: dict, names: list, today: datetime.date) -> Device:
    f = _fields_by_name(device, names)
    d = Device(
        number=device["number"], name=f["Name"], class_name=f["ClassName"],
        version=f["DriverVersion"], provider=f["ProviderName"], date_text=f["DriverDate"],
        inf=f["InfPath"], instance_id=f.get("DeviceInstanceID", "") if edition == "main" else "",
        driver_key=_driver_key(edition, f), hardware_ids=id_list(f["HardwareIDs"]),
        compatible_ids=id_list(f["CompatibleIDs"]), matching_id=f["MatchingDeviceID"],
        problem_code=f["ProblemCode"].strip())
    d.date = parse_driver_date(d.date_text)
    if d.date is not None:
        d.age_days = (today - d.date).days
        old_from = years_after(d.date, OLD_DRIVER_YEARS)
        d.old = old_from is not None and old_from <= today
    return d


def devices(decoded: dict, today: datetime.date) -> list:
    names = decoded.get("device_fields") or []
    edition = decoded.get("edition", "main")
    return [make_device(edition, d, names, today) for d in decoded.get("devices", [])]


def counts(device_list: list, processes: list) -> dict:
    with_driver = sum(1 for d in device_list if d.has_driver)
    return {"devices": len(device_list), "with_driver": with_driver,
            "without_driver": len(device_list) - with_driver,
            "problem": sum(1 for d in device_list if d.problem),
            "old": sum(1 for d in device_list if d.old), "processes": len(processes)}


@dataclasses.dataclass
class ClassGroup:
    name: str
    devices: list

    @property
    def problems(self) -> int:
        return sum(1 for d in self.devices if d.problem)


def class_groups(device_list: list) -> list:
    """Devices by class: classes with a troubled device first, then by name; in each class the
    devices with a problem first, then those without a driver, then by name."""
    by_class = {}
    for d in device_list:
        by_class.setdefault(d.class_name.strip() or NO_CLASS, []).append(d)
    groups = [ClassGroup(name, sorted(members, key=lambda d: (
        not d.problem, d.has_driver, d.name.lower(), d.number)))
        for name, members in by_class.items()]
    return sorted(groups, key=lambda g: (g.problems == 0, g.name == NO_CLASS, g.name.lower()))


def received_text(received: str) -> str:
    """The stored ISO time of arrival as a person reads it ("2026-12-12 03:54:15 UTC")."""
    try:
        moment = datetime.datetime.fromisoformat(received)
    except ValueError:
        return received
    zone = " UTC" if moment.utcoffset() == datetime.timedelta(0) else moment.strftime(" %z")
    return moment.strftime("%Y-%m-%d %H:%M:%S") + zone


def computer_lines(decoded: dict) -> list:
    """(label, key, value) for each computer line, in the order sent."""
    return [(COMPUTER_LABELS.get(key, key), key, value)
            for key, value in decoded.get("computer", [])]
