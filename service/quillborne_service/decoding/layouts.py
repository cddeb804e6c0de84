"""The layouts of the texts both editions send, once their field encoding has been undone.

The report: ten "key=value" computer lines and one "driver_N=" line per device, fields joined
by "[;]" (the main edition writes the computer lines first, the portable edition last). The
process list: "pid,name,memory,path,modules,md5,size--VERSION--company==product==pv==fv".

What is read is bounded far past what a computer sends (a list of tiny lines or fields costs 15
to 30 times their text): past a bound, lines are counted as left out of the decoded scan. The
posted fields keep every byte. Read lean, the lists are Rows: counted once, and made again one
row at a time each time they are read, so that the decoding process never holds them whole.
"""

import itertools
import re

from quillborne_service.decoding.digit_text import number_or_none

FIELD_SEPARATOR = "[;]"
COMPUTER_KEYS = [
    "bios", "CSName", "Caption", "Version", "MaxProcessMemorySize", "OSArchitecture",
    "IdentifyingNumber", "CSProuctVersion", "Model", "Manufacturer",
]
MAIN_DEVICE_FIELDS = [
    "Name", "DriverVersion", "ProviderName", "DriverDate", "DeviceInstanceID", "Driver",
    "ClassName", "InfPath", "HardwareIDs", "CompatibleIDs", "MatchingDeviceID", "ProblemCode",
    "InfMD5",
]
PORTABLE_DEVICE_FIELDS = [
    "Name", "DriverVersion", "ProviderName", "DriverDate", "DeviceID", "DevicePath",
    "ClassName", "InfPath", "HardwareIDs", "CompatibleIDs", "MatchingDeviceID", "ProblemCode",
]
PROCESS_FIELDS = ["ProcessId", "Name", "Memory", "ExecutablePath", "Modules", "MD5", "Size"]
VERSION_FIELDS = ["CompanyName", "ProductName", "ProductVersion", "FileVersion"]

_DIGITS_THEN_COMMA = re.compile(r"([0-9]*),")
LINE_BREAK = "\r\n"
# At most this many of each are read; a computer has some hundreds of devices and processes.
MOST = {"devices": 10000, "computer": 100, "unparsed": 1000, "processes": 10000,
        "setup_log_lines": 1000}
# A device sends 12 or 13 fields; past this many, the rest stays whole in the last one.
MOST_DEVICE_FIELDS = 16


def lines(text: str):
    """The text's lines (as text.split(LINE_BREAK) gives them), one at a time."""
    start = 0
    while True:
        end = text.find(LINE_BREAK, start)
        if end < 0:
            yield text[start:]
            return
        yield text[start:end]
        start = end + len(LINE_BREAK)


def note_left_out(decoded: dict, kind: str, count: int):
    """Records in the decoded scan how many of a kind were left out past their bound."""
    if count:
        decoded.setdefault("left_out", {})[kind] = count


class Bounded:
    """Lists of what was read, each up to its bound in MOST, and the count left out of each."""

    def __init__(self, *kinds):
        self.kept = {kind: [] for kind in kinds}
        self.taken = dict.fromkeys(kinds, 0)
        self.left_out = {}

    def add(self, kind: str, make=None):
        """Keeps make() under the bound (without make, counts it only); past it, counts one
        more left out."""
        if self.taken[kind] < MOST[kind]:
            self.taken[kind] += 1
            if make is not None:
                self.kept[kind].append(make())
        else:
            self.left_out[kind] = self.left_out.get(kind, 0) + 1

    def rows(self, kind: str, make_all) -> "Rows":
        """The kept ones of a kind counted without make: make_all() gives them all again."""
        return Rows(lambda: itertools.islice(make_all(), MOST[kind]), self.taken[kind])


class Rows:
    """A decoded list made again each time it is read, from the text it was read from: ten
    thousand small rows cost 15 to 30 times their text, the text itself once."""

    def __init__(self, make_all, count: int):
        self._make_all = make_all
        self._count = count

    def __iter__(self):
        return iter(self._make_all())

    def __len__(self):
        return self._count


def posted_text(value: str) -> str:
    """A plain form field (version, e-mail...): the page's bytes, one character each, read in
    the client's ANSI code page."""
    return value.encode("latin-1", errors="replace").decode("cp1252", errors="replace")


# Devices are numbered from 1 in the order sent: nine digits are far past any computer's count.
_DEVICE_NUMBER_DIGITS = 9


def _device(key: str, value: str, field_names: list) -> dict:
    fields = value.split(FIELD_SEPARATOR, MOST_DEVICE_FIELDS - 1)
    return {"number": int(key[7:]), "fields": fields, "complete": len(fields) == len(field_names)}


def _is_device_line(key: str, sep: str) -> bool:
    number = number_or_none(key[7:], _DEVICE_NUMBER_DIGITS)
    return bool(sep) and key.startswith("driver_") and number is not None


def _report_lines(report: str, devices_first: bool):
    """(kind, key, value, line) of each non-empty line in order, kind "devices", "computer" or
    "unparsed" (see parse_report)."""
    seen = {"computer": 0, "devices": 0, "unparsed": 0}
    for line in lines(report):
        key, sep, value = line.partition("=")
        if _is_device_line(key, sep) and not (devices_first and seen["computer"]):
            kind = "devices"
        elif sep and (key in COMPUTER_KEYS if devices_first else not seen["devices"]):
            kind = "computer"
        elif line:
            kind = "unparsed"
        else:
            continue
        seen[kind] += 1
        yield kind, key, value, line


def _made(kind: str, key: str, value: str, line: str, field_names: list):
    if kind == "devices":
        return _device(key, value, field_names)
    return [key, value] if kind == "computer" else line


def parse_report(report: str, field_names: list = MAIN_DEVICE_FIELDS,
                 devices_first: bool = False, lean: bool = False) -> dict:
    """Computer lines, device lines, and whatever fits neither (kept, never dropped, up to
    their bounds; "left_out" counts those past them, when there are any). Lean, the three
    lists are Rows.

    Main edition: every "key=value" line before the first device is a computer line. Portable
    edition (devices_first): device lines until the computer block starts, then the lines whose
    key is one of the ten computer keys.
    """
    read = Bounded("computer", "devices", "unparsed")
    for kind, key, value, line in _report_lines(report, devices_first):
        read.add(kind, None if lean else lambda: _made(kind, key, value, line, field_names))
    result = {}
    for kind in ("computer", "devices", "unparsed"):
        result[kind] = read.rows(kind, lambda kind=kind: (
            _made(*found, field_names) for found in _report_lines(report, devices_first)
            if found[0] == kind)) if lean else read.kept[kind]
    if read.left_out:
        result["left_out"] = read.left_out
    return result


def _split_name_memory_path(text: str) -> list:
    """"name,memory,path" where name and path may hold commas and memory is digits or empty.

    Of the possible splits, the one whose path ends in the name wins (the name is the program
    file's name); without one, the first. The splits are tried one by one, each compared by
    length first: a record of many commas costs no more than its length.
    """
    first = None
    file_start = text.rfind("\\") + 1
    for comma in _commas(text):
        memory = _DIGITS_THEN_COMMA.match(text, comma + 1)
        if not memory:
            continue
        first = first or (comma, memory)
        file_name_start = max(file_start, memory.end())
        if comma and len(text) - file_name_start == comma \
                and text[file_name_start:].lower() == text[:comma].lower():
            return [text[:comma], memory.group(1), text[memory.end():]]
    if first is None:
        return [text, "", ""]
    comma, memory = first
    return [text[:comma], memory.group(1), text[memory.end():]]


def _commas(text: str):
    comma = text.find(",")
    while comma >= 0:
        yield comma
        comma = text.find(",", comma + 1)


def parse_process(record: str) -> dict:
    head, _, version = record.partition("--VERSION--")
    result = {"record": record, "version": version.split("==")}
    pid, _, rest = head.partition(",")
    tail = rest.rsplit(",", 3)  # name,memory,path | modules | md5 | size
    if len(tail) == 4:
        result["fields"] = [pid] + _split_name_memory_path(tail[0]) + tail[1:]
    else:
        result["fields"] = [pid] + tail
    return result


def read_processes(inventory: str, lean: bool = False):
    """(processes, how many were left out past the bound); lean, the processes are Rows."""
    read = Bounded("processes")
    for record in lines(inventory):
        if record:
            read.add("processes", None if lean else lambda: parse_process(record))
    processes = read.rows("processes", lambda: (
        parse_process(record) for record in lines(inventory) if record)) \
        if lean else read.kept["processes"]
    return processes, read.left_out.get("processes", 0)


def parse_processes(inventory: str) -> list:
    return read_processes(inventory)[0]
