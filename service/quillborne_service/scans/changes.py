"""What changed between two scans of one computer: devices added and removed, and drivers whose
version, date or provider changed.

Pure: takes two device lists (scans.report.devices). A device is known again by its first
hardware id (by its name when it has none); several devices of one id, such as two identical
ports, are paired by instance id, then by driver key, then in the order sent. The driver key is
not part of a device's identity, so a device that gains its first driver shows as changed.
"""

import dataclasses

DRIVER_FIELDS = [("version", "Version"), ("date_text", "Date"), ("provider", "Provider")]


@dataclasses.dataclass
class Change:
    before: object  # scans.report.Device
    after: object
    fields: list  # (label, before, after) of each driver field that differs


@dataclasses.dataclass
class Changes:
    added: list
    removed: list
    changed: list

    @property
    def any(self) -> bool:
        return bool(self.added or self.removed or self.changed)


def identity(device) -> tuple:
    if device.hardware_ids:
        return ("id", device.hardware_ids[0].upper())
    return ("name", device.name.strip().upper())


def _pair_by(attribute: str, before: list, after: list) -> list:
    """Pairs whose attribute is equal and not empty; the pairs leave both lists."""
    pairs = []
    for old in list(before):
        value = getattr(old, attribute).upper()
        match = next((new for new in after if value and getattr(new, attribute).upper() == value),
                     None)
        if match is not None:
            pairs.append((old, match))
            before.remove(old)
            after.remove(match)
    return pairs


def match_devices(before: list, after: list):
    """(pairs, removed, added): devices found in both scans, only in the first, only in the
    second."""
    groups = {}
    for side, device_list in ((0, before), (1, after)):
        for d in device_list:
            groups.setdefault(identity(d), ([], []))[side].append(d)
    pairs, removed, added = [], [], []
    for old, new in groups.values():
        pairs += _pair_by("instance_id", old, new)
        pairs += _pair_by("driver_key", old, new)
        pairs += list(zip(old, new))
        removed += old[len(new):]
        added += new[len(old):]
    return pairs, removed, added


def driver_changes(old, new) -> list:
    return [(label, getattr(old, name), getattr(new, name)) for name, label in DRIVER_FIELDS
            if getattr(old, name).strip() != getattr(new, name).strip()]


def compare(before: list, after: list) -> Changes:
    pairs, removed, added = match_devices(before, after)
    changed = [Change(old, new, fields) for old, new in pairs
               for fields in [driver_changes(old, new)] if fields]

    def order(d):
        return (d.class_name.lower(), d.name.lower(), d.number)

    return Changes(added=sorted(added, key=order), removed=sorted(removed, key=order),
                   changed=sorted(changed, key=lambda c: order(c.after)))
