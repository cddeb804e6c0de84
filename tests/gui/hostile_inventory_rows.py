#!/usr/bin/env python3
"""The rows of hostile_inventory_test.sh: what each row arranges and what each edition must send.

    hostile_inventory_rows.py devices
        the test devices to add, one a line, fields separated by US (0x1f): instance suffix,
        name, hardware ids (comma-separated), driver key, INF name, value type, then the data
        of DriverVersion, DriverDate, ProviderName, InfPath and MatchingDeviceID as
        qb_test_devices.exe "values" reads them (type and data empty: the add's REG_SZ values)
    hostile_inventory_rows.py inf-files | inf-folders
        the INF names the test creates as files, or as folders, in %SystemRoot%\\inf
    hostile_inventory_rows.py check main|portable SCAN_JSON ROWS...
        checks rows in one scan the service received and prints one line per row: ROWS is
        "devices" (the device and process rows) or the name of a setup log row

Facts the test learns at run time come in the environment: QB_H_INF_DIR (the prefix's INF
folder), QB_H_BUILD, QB_H_SYSTEMROOT, QB_H_WINDIR, QB_H_GONE_PID, QB_H_GONE_PATH,
QB_H_LOCKED_PID, QB_H_LOCKED_PATH, QB_H_LOCKED_SIZE.
"""

import hashlib
import json
import os
import re
import sys

from e2e_checks import (DRIVER_VALUE_FIELDS, MAIN_DEVICE_FIELDS, PORTABLE_DEVICE_FIELDS, Problems,
                        device_record, short)

US = "\x1f"
CLASS_KEY = "{4d36e97d-e325-11ce-bfc1-08002be10318}\\"


def long_text(length, unit):
    """What qb_test_devices writes for "long:LENGTH:UNIT"."""
    return (unit * (length // len(unit) + 1))[:length]


# --- the device rows ----------------------------------------------------------------------------
# Each typed row: its value type, the data of the five values (qb_test_devices "values"), and
# the five texts each edition must send for them, in value order. The main edition takes
# REG_SZ and REG_EXPAND_SZ values as stored and leaves every other type empty. The portable
# edition takes REG_SZ as text, REG_BINARY as ANSI bytes, and every other type as a 32-bit
# number: data of up to four bytes is that number in decimal, longer data the empty text; its
# values lose their blanks at both ends.
LONG = [(70000, "5.6.7.8."), (65537, "12-31-2099-"), (100000, "Hostile-Provider-"),
        (300, "qbhostile-long-inf-"), (40000, "ROOT\\QBH_LONG\\")]
TYPED = [
    # row, suffix, type, data, main, portable
    ("REG_SZ values", "QBH_SZ", "REG_SZ",
     ["5.6.7.8", "2-29-2024", "  Hostile SZ Provider  ", "qbhostile_sz.inf", "ROOT\\QBH_SZ_MATCH"],
     ["5.6.7.8", "2-29-2024", "  Hostile SZ Provider  ", "qbhostile_sz.inf", "ROOT\\QBH_SZ_MATCH"],
     ["5.6.7.8", "2-29-2024", "Hostile SZ Provider", "qbhostile_sz.inf", "ROOT\\QBH_SZ_MATCH"]),
    ("REG_EXPAND_SZ values", "QBH_EXPAND", "REG_EXPAND_SZ",
     ["%SystemRoot%\\6.1", "1-2", "Hostile %USERNAME% Provider", "qbhostile_expand.inf",
      "ROOT\\QBH_EXPAND_MATCH"],
     ["%SystemRoot%\\6.1", "1-2", "Hostile %USERNAME% Provider", "qbhostile_expand.inf",
      "ROOT\\QBH_EXPAND_MATCH"],
     # "1-2" and its zero are four bytes: 0x00322D31
     ["", "3288369", "", "", ""]),
    ("REG_MULTI_SZ values", "QBH_MULTI", "REG_MULTI_SZ",
     ["7.0|7.1", "1-1-2020|1-2-2020", "Hostile|Multi", "qbhostile_multi.inf|second.inf",
      "ROOT\\QBH_MULTI_MATCH|X"],
     [""] * 5, [""] * 5),
    ("REG_DWORD values", "QBH_DWORD", "REG_DWORD",
     ["0x01020304", "20240115", "0", "0xFFFFFFFF", "7"],
     [""] * 5, ["16909060", "20240115", "0", "4294967295", "7"]),
    ("REG_QWORD values", "QBH_QWORD", "REG_QWORD",
     ["0x0102030405060708", "1", "2", "3", "4"],
     [""] * 5, [""] * 5),
    ("REG_BINARY values", "QBH_BINARY", "REG_BINARY",
     ["hex:35,2e,30", "Hostile binary date", "hex:41,00,42", "qbhostile_bin.inf", "hex:"],
     [""] * 5, ["5.0", "Hostile binary date", "A\x00B", "qbhostile_bin.inf", ""]),
    ("REG_NONE values", "QBH_NONE", "REG_NONE",
     ["hex:05,00,00,00", "hex:", "Hostile none", "hex:01,02", "hex:ff,ff,ff,ff"],
     [""] * 5, ["5", "0", "", "513", "4294967295"]),
    ("REG_DWORD_BIG_ENDIAN values", "QBH_BIGEND", "REG_DWORD_BIG_ENDIAN",
     ["0x01020304", "1", "0", "0x7F", "0xFFFFFFFF"],
     [""] * 5, ["67305985", "16777216", "0", "2130706432", "4294967295"]),
    ("empty values", "QBH_EMPTY", "REG_SZ", ["hex:"] * 5, [""] * 5, [""] * 5),
    ("very long values", "QBH_LONG", "REG_SZ",
     ["long:%d:%s" % pair for pair in LONG], [long_text(*pair) for pair in LONG],
     [long_text(*pair) for pair in LONG]),
]

LONG_NAME = ("Quillborne hostile device whose name runs on " * 7)[:300]
# 40 ids of 99 characters: with their zeros the list is 4000 characters.
LONG_HWIDS = ["ROOT\\QBH_LONGNAME_%02d_" % n + "x" * 78 for n in range(40)]
assert len(LONG_NAME) == 300 and len("\0".join(LONG_HWIDS) + "\0") == 4000


def key_of(number):
    return CLASS_KEY + "77%02d" % number


def device_rows():
    """(row, suffix, name, hardware ids, driver key, INF name, type, data)."""
    rows = [("long name and hardware ids", "QBH_LONGNAME", LONG_NAME, LONG_HWIDS, "", "", "",
             [""] * 5)]
    for number, (row, suffix, kind, data, _, _) in enumerate(TYPED, 10):
        rows.append((row, suffix, "Quillborne hostile " + row, ["ROOT\\" + suffix], key_of(number),
                     "qbhostile.inf", kind, data))
    rows.append(("INF that is a folder", "QBH_INFDIR", "Quillborne hostile INF folder",
                 ["ROOT\\QBH_INFDIR"], key_of(30), "qbhostile_dir.inf", "", [""] * 5))
    rows.append(("INF held without sharing", "QBH_INFLOCK", "Quillborne hostile locked INF",
                 ["ROOT\\QBH_INFLOCK"], key_of(31), "qbhostile_locked.inf", "", [""] * 5))
    return rows


INF_FILES = ["qbhostile_sz.inf", "qbhostile_expand.inf", "qbhostile_locked.inf"]
INF_FOLDERS = ["qbhostile_dir.inf"]


def inf_digest(name):
    with open(os.path.join(os.environ["QB_H_INF_DIR"], name), "rb") as f:
        return hashlib.md5(f.read()).hexdigest().upper()


# The default values "qb_test_devices add" writes, with the row's INF name.
def default_values(inf, hwid):
    return ["1.2.3.4", "1-15-2024", "Quillborne Test", inf, hwid]


def expectations(edition):
    """row -> (hardware ids, driver key, name, five value texts, main digest or None)."""
    expected = {}
    for row, suffix, name, hwids, key, inf, kind, data in device_rows():
        main_name = name
        if row == "long name and hardware ids":
            values, digest = [""] * 5, ""
            main_name = "Unknown"  # a name past the fixed 261-byte buffer counts as absent
        elif kind:
            typed = next(t for t in TYPED if t[0] == row)
            values = typed[4] if edition == "main" else typed[5]
            digest = inf_digest(values[3]) if values[3] in INF_FILES else ""
        else:
            values = default_values(inf, hwids[0])
            digest = ""  # a folder is no file; a file held without sharing cannot be read
        expected[row] = (suffix, hwids, key, main_name if edition == "main" else name, values,
                         digest)
    return expected


# --- checks -------------------------------------------------------------------------------------

def record_outcome(record, width):
    shown = ", ".join("%s=%s" % (n, short(record[name], 12)) for n, name in zip(
        ["version", "date", "provider", "inf", "matching"], DRIVER_VALUE_FIELDS))
    extra = " digest=%s" % (record["InfMD5"] or "''") if "InfMD5" in record else ""
    return "%d fields, %s%s" % (width, shown, extra)


def check_driver_values(problems, record, name, values):
    problems.check("name", record["Name"], name)
    for value_name, want in zip(DRIVER_VALUE_FIELDS, values):
        problems.check(value_name, record[value_name], want)
    problems.check("compatible ids", record["CompatibleIDs"], "")
    problems.expect(re.fullmatch(r"\d+", record["ProblemCode"]),
                    "problem code %r" % record["ProblemCode"])


def check_main_device(row, fields, want):
    suffix, hwids, key, name, values, digest = want
    problems = Problems()
    problems.check("field count", len(fields), len(MAIN_DEVICE_FIELDS))
    record = device_record(fields, MAIN_DEVICE_FIELDS)
    if record is None:
        return problems, "%d fields" % len(fields)
    check_driver_values(problems, record, name, values)
    problems.check("driver key", record["Driver"], key)
    problems.check("hardware ids", record["HardwareIDs"], ", ".join(hwids))
    problems.check("setup file digest", record["InfMD5"], digest)
    return problems, record_outcome(record, len(fields))


def check_portable_device(row, fields, want):
    suffix, hwids, key, name, values, _ = want
    problems = Problems()
    problems.check("field count", len(fields), len(PORTABLE_DEVICE_FIELDS))
    record = device_record(fields, PORTABLE_DEVICE_FIELDS)
    if record is None:
        return problems, "%d fields" % len(fields)
    check_driver_values(problems, record, name, values)
    problems.check("device id", record["DeviceID"], hwids[0] + ",")
    problems.check("device path", record["DevicePath"], hwids[0] + ",\\" + key)
    problems.check("hardware ids", record["HardwareIDs"], ",".join(hwids) + ",")
    return problems, record_outcome(record, len(fields))


def find_devices(decoded, edition, suffix, hwids):
    if edition == "main":
        return [d for d in decoded.get("devices", []) if len(d["fields"]) > 4
                and d["fields"][4] == "ROOT\\QBTEST\\" + suffix]
    return [d for d in decoded.get("devices", []) if len(d["fields"]) > 4
            and d["fields"][4] == hwids[0] + ","]


def process_rows(edition, decoded):
    """(row, problems, outcome) for the two running programs whose files cannot be opened."""
    env = os.environ
    records = decoded.get("processes", [])
    by_pid = {}
    for p in records:
        by_pid.setdefault(p["fields"][0], []).append(p)
    rows = []
    for row, pid, path, size in (
            ("program file removed while running", env["QB_H_GONE_PID"], env["QB_H_GONE_PATH"], None),
            ("program file held without sharing", env["QB_H_LOCKED_PID"], env["QB_H_LOCKED_PATH"],
             env["QB_H_LOCKED_SIZE"])):
        found = by_pid.get(pid, [])
        name = path.rsplit("\\", 1)[-1]
        problems = Problems()
        if edition == "main":
            # Listed only when the file is there to be sized; its digest then stays empty.
            if size is None or not records:
                if found:
                    problems.append("listed: %r" % found[0]["record"])
                outcome = "not listed (%s)" % (
                    "no file at its path" if size is None else
                    "the inventory is empty: this system's process query gives no program paths")
                rows.append((row, problems, outcome))
                continue
            want = "%s,%s,1,%s,1,,%s--VERSION--======" % (pid, name, path, size)
        else:
            want = None
            pattern = r"%s,%s,\d*,%s,\d*,,%s--VERSION--" % (
                pid, re.escape(name), re.escape(path), size or "0")
        if len(found) != 1:
            problems.append("%d records for process %s" % (len(found), pid))
            rows.append((row, problems, "missing"))
            continue
        record = found[0]["record"]
        if want is not None:
            problems.check("record", record, want)
        elif not re.fullmatch(pattern, record):
            problems.append("record %r does not match %r" % (record, pattern))
        f = found[0]["fields"]
        rows.append((row, problems, "listed: path=%s md5=%r size=%s version=%r" % (
            f[3] if len(f) > 3 else "?", f[5] if len(f) > 5 else "?", f[6] if len(f) > 6 else "?",
            "==".join(found[0]["version"]))))
    return rows


def setup_log_expectation(row):
    env = os.environ
    if row == "setup log one byte over the limit":
        return env["QB_H_SYSTEMROOT"] + "\\inf\\setupapi.app.log is too big3145729"
    if row == "setup log without CR LF":
        return ""
    raise SystemExit("unknown setup log row %r" % row)


def scan_problems(edition, scan):
    """What is wrong with the scan as a whole: decoding, numbering, separators."""
    decoded = scan["decoded"]
    problems = Problems()
    problems.check("decode errors", decoded.get("errors"), {})
    numbers = [d["number"] for d in decoded.get("devices", [])]
    problems.check("record numbers", numbers, list(range(1, len(numbers) + 1)))
    width = len(MAIN_DEVICE_FIELDS if edition == "main" else PORTABLE_DEVICE_FIELDS)
    bad = [d["number"] for d in decoded.get("devices", []) if len(d["fields"]) != width]
    if bad:
        problems.append("records without %d fields: %r" % (width, bad))
    if decoded.get("unparsed"):
        problems.append("lines of the report that are no record: %s" % short(
            " | ".join(decoded["unparsed"]), 200))
    if edition == "main":
        report = decoded.get("report", "")
        problems.check("length diagnostic", scan["raw"].get("setup_api_log"),
                       "driverlength=%d=%d\r\n" % (len(report), 2 * len(report)))
        problems.check("report sent enciphered", decoded.get("drivers_plain"), False)
    return problems


def check(edition, scan_path, row_sets):
    scan = json.load(open(scan_path, encoding="utf-8"))
    decoded = scan["decoded"]
    label = "[%s %s]" % (os.environ.get("QB_H_BUILD", "?"), edition)
    failed = False

    def report(row, problems, outcome):
        nonlocal failed
        failed |= bool(problems)
        print("%s %s: %s%s" % (label, row, "FAIL " if problems else "ok, ", outcome))
        for problem in problems:
            print("    " + problem)

    report("scan", scan_problems(edition, scan), "posted as scan %s, %d device records" % (
        scan["id"], len(decoded.get("devices", []))))
    for row_set in row_sets:
        if row_set == "devices":
            check_devices(edition, decoded, report)
        else:
            want = setup_log_expectation(row_set)
            got = decoded.get("setup_api_log")
            problems = Problems()
            problems.check("setup_api_log", got, want)
            report(row_set, problems, "setup_api_log=%s" % short(got or "", 80))
    return failed


def check_devices(edition, decoded, report):
    for row, want in expectations(edition).items():
        suffix, hwids = want[0], want[1]
        found = find_devices(decoded, edition, suffix, hwids)
        if len(found) != 1:
            report(row, ["%d records for the device" % len(found)], "missing")
            continue
        checker = check_main_device if edition == "main" else check_portable_device
        problems, outcome = checker(row, found[0]["fields"], want)
        report(row, problems, "driver_%d, %s" % (found[0]["number"], outcome))
    for row, problems, outcome in process_rows(edition, decoded):
        report(row, problems, outcome)


def main(argv):
    if argv[1:] == ["devices"]:
        for row, suffix, name, hwids, key, inf, kind, data in device_rows():
            print(US.join([suffix, name, ",".join(hwids), key, inf, kind] + data))
    elif argv[1:] == ["inf-files"]:
        print("\n".join(INF_FILES))
    elif argv[1:] == ["inf-folders"]:
        print("\n".join(INF_FOLDERS))
    elif len(argv) >= 5 and argv[1] == "check" and argv[2] in ("main", "portable"):
        return 1 if check(argv[2], argv[3], argv[4:]) else 0
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
