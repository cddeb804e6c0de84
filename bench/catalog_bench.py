#!/usr/bin/env python3
"""The driver catalog's speed, on demand: makes a catalog of INF files in a scratch folder
(10,000 files with about 180,000 model lines by default), times importing it into a fresh
database (targets: 60 s at most, 1,000 INF files a second at least), then times matching a
made-up scan of 1,000 devices against it as the service does (target: 50 ms at most; the best
and the median of several runs, after the first, which builds the index the service keeps for
a catalog). With --zip it also imports the same files from a .zip of them, into a database of
its own.

    nice -n 10 /usr/bin/python3 bench/catalog_bench.py [--files N] [--lines N] [--devices N]
                                                       [--zip]

The files look like a driver store's: each base package has 10 models lines for x86 and the
same for x64 (Windows 10 2004 and later), PCI hardware IDs with the vendor-and-device ID as
their compatible ID, and a few class-wide drivers with compatible IDs only. About one base
package in ten has an extension package (Class=Extension) naming half of its hardware IDs, in
one to three releases that share an ExtensionId and differ in DriverVer, as vendors ship
them; extension INFs are counted in --files. Devices have four hardware IDs and two compatible
IDs, as PCI devices do; about three in five are in the catalog.
"""

import argparse
import dataclasses
import os
import random
import sqlite3
import statistics
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "service"))

from quillborne_service.catalog import importing  # noqa: E402
from quillborne_service.catalog import now  # noqa: E402
from quillborne_service.catalog import store as catalog_store  # noqa: E402
from quillborne_service.db import migrations  # noqa: E402
from quillborne_service.db.database import Database  # noqa: E402
from quillborne_service.decoding.layouts import MAIN_DEVICE_FIELDS  # noqa: E402

IMPORT_TARGET_S = 60.0
IMPORT_TARGET_FILES_PER_S = 1000.0
MATCH_TARGET_MS = 50.0
CLASS_CODES = ["0300", "0200", "0C03", "0403", "0106"]
EXTENSION_CLASS_GUID = "{e2f84ce7-8efa-411c-aa69-97454ca4cb57}"


def ids_of(package: int, line: int) -> tuple:
    vendor, device = 0x1000 + package % 3000, (package * 16 + line) & 0xFFFF
    subsystem = package * 100 + line
    base = "PCI\\VEN_%04X&DEV_%04X" % (vendor, device)
    return base, "%s&SUBSYS_%08X" % (base, subsystem)


def inf_text(package: int, lines_per_section: int) -> str:
    models = []
    for line in range(lines_per_section):
        base, full = ids_of(package, line)
        models.append("%%Dev%d%% = Install_%d, %s, %s" % (line, line % 3, full, base))
    if package < len(CLASS_CODES):  # a class-wide driver, matched by compatible ID only
        models.append("%%Dev0%% = Install_0, , PCI\\CC_%s" % CLASS_CODES[package])
    body = "\r\n".join(models)
    strings = "\r\n".join('Dev%d = "Bench device %d of package %d"' % (i, i, package)
                          for i in range(lines_per_section))
    return ("; bench package %d\r\n[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Display\r\n"
            "Provider=%%Maker%%\r\nDriverVer=%02d/%02d/%d,%d.%d.%d.%d\r\nCatalogFile=b%d.cat\r\n"
            "[Manufacturer]\r\n%%Maker%%=Models,NTx86,NTamd64.10.0...19041\r\n"
            "[Models.NTx86]\r\n%s\r\n[Models.NTamd64.10.0...19041]\r\n%s\r\n"
            "[Install_0]\r\nFeatureScore=0xFE\r\n[Install_1]\r\n[Install_2]\r\n"
            "[Strings]\r\nMaker=\"Bench Maker %d\"\r\n%s\r\n" % (
                package, package % 12 + 1, package % 28 + 1, 2015 + package % 10, package % 30,
                package % 7, package % 100, package, package, body, body, package % 40,
                strings))


def extension_text(package: int, release: int, lines_per_section: int) -> str:
    """An extension package for base package `package`: every other line's hardware ID. Its
    releases share the ExtensionId; each is dated a year later and numbered higher."""
    models = "\r\n".join("%%Ext%d%% = ExtInstall, %s" % (line, ids_of(package, line)[1])
                          for line in range(0, lines_per_section, 2))
    strings = "\r\n".join('Ext%d = "Bench extension %d of package %d"' % (i, i, package)
                           for i in range(0, lines_per_section, 2))
    return ("; bench extension of package %d, release %d\r\n[Version]\r\n"
            "Signature=\"$Windows NT$\"\r\nClass=Extension\r\nClassGuid=%s\r\n"
            "ExtensionId={%08x-5a17-4c2e-9b1d-%012x}\r\nProvider=%%Maker%%\r\n"
            "DriverVer=%02d/%02d/%d,1.0.%d.%d\r\nCatalogFile=x%d_%d.cat\r\n"
            "[Manufacturer]\r\n%%Maker%%=Ext,NTx86,NTamd64.10.0...19041\r\n"
            "[Ext.NTx86]\r\n%s\r\n[Ext.NTamd64.10.0...19041]\r\n%s\r\n"
            "[ExtInstall]\r\nAddReg=ExtReg\r\n[ExtReg]\r\nHKR,,BenchRelease,0x10001,%d\r\n"
            "[Strings]\r\nMaker=\"Bench Maker %d\"\r\n%s\r\n" % (
                package, release, EXTENSION_CLASS_GUID, package, package,
                package % 12 + 1, package % 28 + 1, 2019 + release, release, package,
                package, release, models, models, release, package % 40, strings))


def catalog_files(files: int):
    """What each INF file is, in the order written: (package, None) for a base package,
    (package, release) for a release of its extension; `files` of them."""
    made, package = 0, 0
    while made < files:
        yield package, None
        made += 1
        releases = 1 + package // 10 % 3 if package % 10 == 3 else 0
        for release in range(min(releases, files - made)):
            yield package, release
            made += 1
        package += 1


@dataclasses.dataclass
class Catalog:
    files: int
    packages: int  # base packages, numbered from 0
    extensions: int  # extension INFs
    lines: int  # model lines


def make_catalog(folder: str, files: int, lines: int) -> Catalog:
    """Writes the INF files in folders of 100."""
    per_section = max(1, lines // files // 2)
    made = Catalog(files, 0, 0, 0)
    for number, (package, release) in enumerate(catalog_files(files)):
        sub = os.path.join(folder, "pack%03d" % (number // 100))
        os.makedirs(sub, exist_ok=True)
        if release is None:
            name, text = "b%05d.inf" % package, inf_text(package, per_section)
            made.packages += 1
            made.lines += per_section * 2 + (2 if package < len(CLASS_CODES) else 0)
        else:
            name = "x%05d_%d.inf" % (package, release)
            text = extension_text(package, release, per_section)
            made.extensions += 1
            made.lines += (per_section + 1) // 2 * 2
        with open(os.path.join(sub, name), "w", encoding="cp1252", newline="") as handle:
            handle.write(text)
    return made


def make_zip(folder: str, path: str) -> str:
    """A .zip of the folder's files, compressed as driver packs are."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for root, dirs, names in os.walk(folder):
            dirs.sort()
            for name in sorted(names):
                full = os.path.join(root, name)
                archive.write(full, os.path.relpath(full, folder))
    return path


def make_scan(devices: int, packages: int, per_section: int, rng: random.Random) -> dict:
    """packages: how many base packages the catalog has."""
    rows = []
    for number in range(1, devices + 1):
        known = rng.random() < 0.6
        package = rng.randrange(packages) if known else packages + number
        base, full = ids_of(package, rng.randrange(per_section))
        hardware = [full + "&REV_01", full, base + "&REV_01", base]
        compatible = ["%s&CC_%s00" % (base[:12], CLASS_CODES[number % 5]),
                      "PCI\\CC_%s" % CLASS_CODES[number % 5]]
        fields = dict.fromkeys(MAIN_DEVICE_FIELDS, "")
        fields.update({"Name": "Device %d" % number, "HardwareIDs": ", ".join(hardware),
                       "CompatibleIDs": ", ".join(compatible), "ClassName": "Display"})
        if rng.random() < 0.7:
            fields.update({"InfPath": "oem%d.inf" % number, "ProviderName": "Bench Maker 1",
                           "DriverVersion": "1.0.0.0", "DriverDate": "1-1-2016",
                           "MatchingDeviceID": hardware[1]})
        rows.append({"number": number, "fields": [fields[k] for k in MAIN_DEVICE_FIELDS]})
    return {"device_fields": MAIN_DEVICE_FIELDS, "devices": rows,
            "computer": [["Caption", "Microsoft Windows 10 Pro"], ["Version", "10.0.19045"],
                         ["OSArchitecture", "64-bit"]]}


def time_matching(db: str, scan: dict, runs: int) -> tuple:
    """(wall-clock ms of each run, CPU ms of each run, the last result, ms of the first run).
    Matching goes as the report and JSON routes go (now.catalog_now): the first
    run builds the catalog's index in memory and the system's ranking, which the service does
    once a catalog version and system; the runs timed after it use them."""
    database = Database(db)

    def analysis():
        with now.catalog_now(database) as catalog:
            return catalog.analysis(scan)

    started = time.perf_counter()
    result = analysis()
    first = (time.perf_counter() - started) * 1000
    wall, cpu = [], []
    for _ in range(runs):
        result = None  # freeing the last run's answer is no part of matching this one
        started, started_cpu = time.perf_counter(), time.process_time()
        result = analysis()
        cpu.append((time.process_time() - started_cpu) * 1000)
        wall.append((time.perf_counter() - started) * 1000)
    database.close()
    return wall, cpu, result, first


def load_note() -> str:
    """What else the machine was doing: the figures are wall-clock time."""
    try:
        return "load average %.2f on %d processors" % (os.getloadavg()[0], os.cpu_count())
    except OSError:
        return "load unknown"


def time_import(db: str, source: str) -> tuple:
    """(ImportSummary, CPU seconds) of importing source into a fresh database at db."""
    conn = sqlite3.connect(db)
    catalog_store.tune_for_writing(conn)
    migrations.migrate(conn)  # the tables, as a Database makes them
    started_cpu = time.process_time()
    summary = importing.import_folders(conn, [source])
    import_cpu = time.process_time() - started_cpu
    conn.close()
    return summary, import_cpu


def print_import(label: str, summary, import_cpu: float) -> bool:
    """Prints what an import did and its speed; whether it met the targets."""
    per_s = summary.files / summary.seconds if summary.seconds else 0.0
    per_cpu_s = summary.files / import_cpu if import_cpu else 0.0
    fast = summary.seconds <= IMPORT_TARGET_S and per_s >= IMPORT_TARGET_FILES_PER_S
    print("%s: %s" % (label, summary.text()))
    print("%s: %.1f s, CPU %.1f s (target %.0f s) %s" % (
        label, summary.seconds, import_cpu, IMPORT_TARGET_S,
        "OK" if summary.seconds <= IMPORT_TARGET_S else "TOO SLOW"))
    print("%s: %.0f INF files/s, %.0f per CPU second (target %.0f/s) %s" % (
        label, per_s, per_cpu_s, IMPORT_TARGET_FILES_PER_S, "OK" if fast else "TOO SLOW"))
    return fast


def import_zip(scratch: str, folder: str) -> bool:
    """The same files imported from a .zip of them; True when there is nothing to object to
    (a catalog import that cannot read archives yet is said so, not counted as slow)."""
    started = time.perf_counter()
    path = make_zip(folder, os.path.join(scratch, "drivers.zip"))
    print("zip: made %s, %.1f MB, in %.1f s" % (
        os.path.basename(path), os.path.getsize(path) / 1e6, time.perf_counter() - started))
    summary, import_cpu = time_import(os.path.join(scratch, "zip.sqlite"), path)
    if summary.files == 0 and summary.problems:
        print("zip import: this catalog import reads no .zip (%s)" % summary.problems[0])
        return True
    return print_import("zip import", summary, import_cpu)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--lines", type=int, default=200000)
    parser.add_argument("--devices", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--zip", action="store_true",
                        help="also import the same files from a .zip of them")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="qb-catalog-bench-") as scratch:
        folder = os.path.join(scratch, "drivers")
        started = time.perf_counter()
        made = make_catalog(folder, args.files, args.lines)
        print("made %d INF files with %d model lines in %.1f s" % (
            made.files, made.lines, time.perf_counter() - started))
        print("(%d base packages, %d extension INFs)" % (made.packages, made.extensions))

        db = os.path.join(scratch, "scans.sqlite")
        summary, import_cpu = time_import(db, folder)
        fast = print_import("import", summary, import_cpu)
        if args.zip:
            fast = import_zip(scratch, folder) and fast

        scan = make_scan(args.devices, made.packages, max(1, args.lines // args.files // 2),
                         random.Random(25))
        wall, cpu, result, first = time_matching(db, scan, args.runs)
        median = statistics.median(wall)
        print("match: the first %.0f ms (the catalog's index built, and the system's ranking)"
              % first)
        print("match: %d devices, %d with a catalog driver (%s)" % (
            len(result["devices"]), sum(1 for d in result["devices"] if d["best"]),
            ", ".join("%s %d" % (k, v) for k, v in result["counts"].items() if v)))
        print("match: %d devices with an extension package applied" % sum(
            1 for d in result["devices"] if d.get("extensions")))
        print("match: best %.1f ms, median %.1f ms of %d runs; CPU best %.1f ms, median %.1f ms"
              " (target %.0f ms) %s" % (
                  min(wall), median, len(wall), min(cpu), statistics.median(cpu),
                  MATCH_TARGET_MS, "OK" if median <= MATCH_TARGET_MS else "TOO SLOW"))
        print("(%s)" % load_note())
        return 0 if fast and median <= MATCH_TARGET_MS else 1


if __name__ == "__main__":
    sys.exit(main())
