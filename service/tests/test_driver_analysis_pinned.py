"""The driver analysis of fixed scans, pinned whole: every verdict, reason, rank and field of
the JSON, as a change that makes matching quicker must leave them. Two catalogs: the sample
one, with devices that give each verdict on several systems, and a made-up one of a driver
store's shape (many packages, decorated sections, class-wide compatible IDs).

After a change meant to alter the analysis, write the files again with
    QB_WRITE_PINNED=1 /usr/bin/python3 -m unittest test_driver_analysis_pinned
and read the difference before committing it.
"""

import hashlib
import json
import os
import random
import sqlite3
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from catalog_scan import SAMPLES, make_catalog_tables
from quillborne_service.drivers.analysis import analyse_scan
from quillborne_service.decoding.layouts import MAIN_DEVICE_FIELDS, PORTABLE_DEVICE_FIELDS

PINNED = os.path.join(HERE, "pinned")
WIN10_X64 = [["Caption", "Microsoft Windows 10 Pro"], ["Version", "10.0.19045"],
             ["OSArchitecture", "64-bit"]]
SYSTEMS = {
    "win10_x64": WIN10_X64,
    "win10_x86": [["Caption", "Microsoft Windows 10 Home"], ["Version", "10.0.19045"],
                  ["OSArchitecture", "32-bit"]],
    "win10_1803_x64": [["Caption", "Microsoft Windows 10 Pro"], ["Version", "10.0.17134"],
                       ["OSArchitecture", "64bits"]],
    "server_arm64": [["Caption", "Microsoft Windows Server 2022"], ["Version", "10.0.20348"],
                     ["OSArchitecture", "ARM 64-bit"]],
    "unknown": [],
}


def _md5_of_sample(name: str) -> str:
    with open(os.path.join(SAMPLES, name), "rb") as handle:
        return hashlib.md5(handle.read()).hexdigest().upper()


def sample_devices() -> list:
    """(field values by name) for devices the sample catalog gives every verdict for."""
    driven = {"HardwareIDs": "ROOT\\QBE2E_DRIVEN", "ClassName": "System"}
    return [
        dict(driven, Name="known by provider, version, date and matching ID",
             ProviderName="Quillborne Test", DriverVersion="1.2.3.4", DriverDate="1-15-2024",
             InfPath="C:\\Windows\\INF\\oem3.inf", MatchingDeviceID="root\\qbe2e_driven"),
        dict(driven, Name="known by its INF's digest", InfPath="oem9.inf",
             ProviderName="Quillborne Test", DriverVersion="1.0.0.0", DriverDate="6-1-2019",
             MatchingDeviceID="ROOT\\QBE2E_DRIVEN", InfMD5=_md5_of_sample("qbtest_2019.inf")),
        dict(driven, Name="not in the catalog, no matching ID", ProviderName="Elsewhere",
             DriverVersion="9.9.9.9", DriverDate="1-1-2026", InfPath="oem4.inf"),
        dict(driven, Name="matching ID not among its IDs", ProviderName="Elsewhere",
             DriverVersion="1.0", InfPath="oem5.inf", MatchingDeviceID="PCI\\ELSEWHERE"),
        {"Name": "bare, compatible ID only", "HardwareIDs": "ROOT\\QBE2E_BARE",
         "ProblemCode": "28"},
        {"Name": "portable's bare device", "HardwareIDs": "ROOT\\OTHER, ROOT\\QBPE2E_BARE,"},
        {"Name": "through a compatible ID", "HardwareIDs": "ROOT\\NOT_KNOWN",
         "CompatibleIDs": "QBE2E\\COMPAT_A", "ProviderName": "Quillborne Test",
         "DriverVersion": "1.2.3.4", "DriverDate": "1-15-2024", "InfPath": "oem3.inf",
         "MatchingDeviceID": "QBE2E\\COMPAT_A"},
        {"Name": "known by INF name", "HardwareIDs": "ROOT\\QBH_SZ", "ClassName": "System",
         "ProviderName": "Hostile SZ Provider", "DriverVersion": "5.6.7.8",
         "DriverDate": "2-29-2024", "InfPath": "qbhostile_sz.inf"},
        {"Name": "Wine bus", "HardwareIDs": "root\\winebus", "ProviderName": "Wine",
         "DriverVersion": "1.0", "DriverDate": "1-1-2020", "InfPath": "wine.inf",
         "MatchingDeviceID": "root\\winebus"},
        {"Name": "Wine USB", "HardwareIDs": "root\\wineusb", "ProviderName": "Wine",
         "DriverVersion": "1.0.0.0", "DriverDate": "1-1-2020", "InfPath": "wine.inf",
         "MatchingDeviceID": "root\\wineusb"},
        {"Name": "Wine Bluetooth, the catalog's own release", "HardwareIDs": "root\\winebth",
         "ProviderName": "Quillborne Samples", "DriverVersion": "3.0.0.0",
         "DriverDate": "6-1-2025", "InfPath": "qbwine.inf", "MatchingDeviceID": "root\\winebth"},
        {"Name": "Generic USB Hub", "HardwareIDs": "USB\\VID_05E3&PID_0608",
         "ProviderName": "Microsoft", "DriverVersion": "10.0.19041.1",
         "DriverDate": "12-21-2006", "InfPath": "usb.inf"},
        {"Name": "no IDs at all"},
    ]


def scan_of(devices: list, computer: list, fields: list = MAIN_DEVICE_FIELDS) -> dict:
    return {"device_fields": fields, "computer": computer,
            "devices": [{"number": number, "fields": [d.get(k, "") for k in fields]}
                        for number, d in enumerate(devices, 1)]}


def store_shaped_catalog(folder: str, rng: random.Random) -> list:
    """INF files of a driver store's shape in folder; the devices a scan of them has: most
    with a driver of the catalog or of none, some unknown. Packages p and p + 12 name the same
    IDs, one newer by date and the other, often, by version; lines name a class code as their
    second compatible ID, and a few packages are class-wide (compatible IDs only)."""
    devices = []
    for package in range(24):
        lines = []
        for line in range(6):
            base = "PCI\\VEN_%04X&DEV_%04X" % (0x1000 + package % 5, (package % 12) * 8 + line)
            code = "PCI\\CC_0%d00" % (line % 4)
            lines.append("%%D%d%% = Inst_%d, %s&SUBSYS_%08X, %s, %s" % (
                line, line % 3, base, package % 12, base, code))
            if package < 12 and rng.random() < 0.5:
                compatible = [code, "PCI\\CC_0%d" % (line % 4)]
                if rng.random() < 0.2:  # an ID in both of the device's lists
                    compatible.insert(0, base)
                devices.append({
                    "Name": "device %d.%d" % (package, line), "ClassName": "Display",
                    "HardwareIDs": "%s&SUBSYS_%08X&REV_01, %s&SUBSYS_%08X, %s" % (
                        base, package, base, package, base),
                    "CompatibleIDs": ", ".join(compatible)})
        if package % 10 == 0:
            lines.append("%%D0%% = Inst_0, , PCI\\CC_0%d00, PCI\\CC_0%d" % (
                package % 4, package % 4))
        body = "\r\n".join(lines)
        date = "%02d/%02d/%d" % (package % 12 + 1, package % 27 + 1, 2016 + package * 5 % 9)
        version = "%d.%d.0.%d" % (package % 4, package % 5, package)
        sections = ("Models,NTx86,NTamd64.10.0...19041" if package % 3 else
                    "Models,NTamd64,NTx86")
        text = ("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Display\r\n"
                "Provider=Maker %d\r\nDriverVer=%s,%s\r\n[Manufacturer]\r\n%%M%%=%s\r\n"
                "[Models.NTx86]\r\n%s\r\n[Models.NTamd64.10.0...19041]\r\n%s\r\n"
                "[Models.NTamd64]\r\n%s\r\n[Inst_0]\r\nFeatureScore=0x%02X\r\n[Inst_1]\r\n"
                "[Inst_2.NTamd64]\r\nFeatureScore=0x80\r\n[Strings]\r\nM=\"Maker\"\r\n%s\r\n" % (
                    package % 3, date, version, sections, body, body, body,
                    0xF0 + package % 16, "\r\n".join('D%d="Device %d"' % (i, i)
                                                      for i in range(6))))
        with open(os.path.join(folder, "s%03d.inf" % package), "w", encoding="cp1252",
                  newline="") as handle:
            handle.write(text)
    for number, device in enumerate(devices):
        if number % 3 == 0:  # a driver of the catalog, an older or the same release
            package = int(device["Name"].split()[1].split(".")[0])
            device.update({"ProviderName": "Maker %d" % (package % 3), "DriverDate": "1-1-2016",
                           "DriverVersion": "%d.%d.0.%d" % (package % 4, package % 5, package),
                           "InfPath": "oem%d.inf" % number,
                           "MatchingDeviceID": device["HardwareIDs"].split(", ")[1]})
        elif number % 3 == 1:
            device.update({"ProviderName": "Other", "DriverVersion": "1.0.0.0",
                           "DriverDate": "1-1-2016", "InfPath": "oem%d.inf" % number})
    return devices


class Pinned(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="qb-pinned-")
        cls.views, cls.folders = {}, {}
        for name, folder in (("samples", SAMPLES), ("store", None)):
            if folder is None:
                folder = os.path.join(cls.scratch.name, "store")
                os.makedirs(folder)
                cls.store_devices = store_shaped_catalog(folder, random.Random(7))
            db = os.path.join(cls.scratch.name, name + ".sqlite")
            conn = sqlite3.connect(db)
            make_catalog_tables(conn)
            summary = importing.import_folders(conn, [folder])
            assert not summary.problems, summary.problems
            cls.views[name] = catalog_store.SqliteCatalog(conn)
            cls.folders[name] = folder

    @classmethod
    def tearDownClass(cls):
        for view in cls.views.values():
            view.conn.close()
        cls.scratch.cleanup()

    def check(self, pinned_name: str, view, scan: dict):
        text = json.dumps(analyse_scan(view, scan, "2026-01-01T00:00:00+00:00"))
        # A package's source names the folder imported, which differs from run to run.
        for name, folder in self.folders.items():
            text = text.replace(json.dumps(folder + os.sep)[1:-1], "<%s>/" % name)
        got = json.loads(text)
        path = os.path.join(PINNED, pinned_name + ".json")
        if os.environ.get("QB_WRITE_PINNED"):
            with open(path, "w", encoding="utf-8", newline="\n") as handle:
                json.dump(got, handle, indent=1, sort_keys=True)
                handle.write("\n")
        with open(path, encoding="utf-8") as handle:
            self.assertEqual(json.load(handle), got)

    def test_sample_catalog_on_each_system(self):
        for system, computer in SYSTEMS.items():
            with self.subTest(system=system):
                self.check("samples_" + system, self.views["samples"],
                           scan_of(sample_devices(), computer))

    def test_portable_layout(self):
        self.check("samples_portable", self.views["samples"],
                   scan_of(sample_devices(), WIN10_X64, PORTABLE_DEVICE_FIELDS))

    def test_store_shaped_catalog(self):
        for system in ("win10_x64", "win10_x86"):
            with self.subTest(system=system):
                self.check("store_" + system, self.views["store"],
                           scan_of(self.store_devices, SYSTEMS[system]))


if __name__ == "__main__":
    unittest.main()
