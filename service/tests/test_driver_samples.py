"""The driver analysis on real packages nobody here wrote: Microsoft's public driver samples
(driver_samples/, MS-PL, its README says what they are), imported as catalog.py import does.
Each row of the table names the rule of Windows' driver selection it shows."""

import os
import sqlite3
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from quillborne_service.drivers.analysis import DeviceQuery, analyse_devices
from quillborne_service.inf.decorations import TargetOs
from catalog_scan import make_catalog_tables

DRIVER_SAMPLES = os.path.join(HERE, "driver_samples")
WIN11_24H2 = TargetOs("amd64", 10, 0, 26100, frozenset({1}))
WIN11_23H2 = TargetOs("amd64", 10, 0, 22631, frozenset({1}))
WIN10_22H2 = TargetOs("amd64", 10, 0, 19045, frozenset({1}))
WIN10_1607 = TargetOs("amd64", 10, 0, 14393, frozenset({1}))
WIN10_X86 = TargetOs("x86", 10, 0, 19045, frozenset({1}))

DCHU = "general_DCHU_osrfx2_DCHU_"
DCHU_BASE = DCHU + "base_osrfx2_DCHU_base_osrfx2_DCHU_base.inf"
DCHU_LOOSE = DCHU + "extension_loose_osrfx2_DCHU_extension_osrfx2_DCHU_extension.inf"
DCHU_TIGHT = DCHU + "extension_tight_osrfx2_DCHU_extension_osrfx2_DCHU_extension.inf"
DCHU_COMPONENT = DCHU + "extension_loose_osrfx2_DCHU_component_osrfx2_DCHU_component.inf"
ENUMSWITCHES = "usb_kmdf_enumswitches_sys_kmdf_enumswitches.inf"
KMDOD = "video_KMDOD_Sample_sampledisplay.inf"
UCSI = "usb_UcmUcsiAcpiSample_UcmUcsiAcpiSample_UcmUcsiAcpiSample.inf"
PSCR = "smartcrd_pscr_pscr.inf"
SDHC = "sd_miniport_sdhc_sdhc.inf"


def device(hardware, compatible=(), number=1, **driver) -> DeviceQuery:
    return DeviceQuery(number, "Dev", "", list(hardware), list(compatible), **driver)


# The OSR USB FX2 learning kit, as its bus names it.
FX2 = device(["USB\\VID_0547&PID_1002&REV_0000", "USB\\VID_0547&PID_1002"],
             ["USB\\Class_ff&SubClass_00&Prot_00", "USB\\Class_ff&SubClass_00", "USB\\Class_ff"])
# ... with the DCHU base package installed (an oemNN.inf, known by provider, version, date and
# matching ID).
FX2_WITH_BASE = device(FX2.hardware_ids, FX2.compatible_ids, inf_name="oem42.inf",
                       provider="Fabrikam", version_text="10.0.22621.1", date_text="3-15-2024",
                       matching_id="USB\\VID_0547&PID_1002")
SOFTWARE_COMPONENT = device(["SWC\\VID_045e&PID_94ab"], number=2)
DISPLAY = device(["PCI\\VEN_1234&DEV_1111&SUBSYS_00000000&REV_02", "PCI\\VEN_1234&DEV_1111"],
                 ["PCI\\VEN_1234&CC_030000", "PCI\\CC_030000", "PCI\\CC_0300"])
SD_HOST = device(["PCI\\VEN_1217&DEV_8620"], ["PCI\\CC_080501", "PCI\\CC_0805"])
UCSI_DEVICE = device(["ACPI\\USBC000", "*USBC000"], ["ACPI\\PNP0CA0", "*PNP0CA0"])
CARD_READER = device(["PCMCIA\\PSCR-Smart_Card_Reader-488C"])

# Each row: (rule, device, system,
#            (verdict, best INF, its rank, its models section, [extension INFs applied])).
CASES = [
    ("base and extension: the driver is the best base package, the extensions are applied on "
     "top of it, one an ExtensionId",
     FX2, WIN11_23H2,
     ("no_driver", DCHU_BASE, "0x00FF0001", "OsrBase.NTamd64.10.0...22000",
      [DCHU_TIGHT, DCHU_LOOSE])),
    ("an extension matching a better-ranked ID does not displace the installed base driver",
     FX2_WITH_BASE, WIN11_24H2,
     ("best_match", DCHU_BASE, "0x00FF0001", "OsrBase.NTamd64.10.0...22000",
      [DCHU_TIGHT, DCHU_LOOSE])),
    ("decoration by build: a section for 10.0...22000 is not taken on build 19045",
     FX2, WIN10_22H2,
     ("no_driver", ENUMSWITCHES, "0x00FF0001", "OSR.NTamd64.10.0...16299",
      [DCHU_TIGHT, DCHU_LOOSE])),
    ("decoration by build: on build 14393 neither the drivers for 16299 and later nor the "
     "extensions for 15063 and later", FX2, WIN10_1607, ("no_match", None, None, None, [])),
    ("a software component (SWC\\...) is a device served by the component package",
     SOFTWARE_COMPONENT, WIN11_23H2,
     ("no_driver", DCHU_COMPONENT, "0x00FF0000", "OsrFx2Component.NTamd64.10.0...16299", [])),
    ("class code: the device's third compatible ID PCI\\CC_0300 is the line's hardware ID, "
     "and the install section's FeatureScore F9 is the rank's feature byte",
     DISPLAY, WIN11_24H2, ("no_driver", KMDOD, "0x00F92002", "Standard.NTamd64", [])),
    ("class code with programming interface, through the first compatible ID, in a section "
     "for build 25398 and later", SD_HOST, WIN11_24H2,
     ("no_driver", SDHC, "0x00FF2000", "Generic.NTamd64.10.0...25398", [])),
    ("decoration by build: the same on build 19045 finds nothing", SD_HOST, WIN10_22H2,
     ("no_match", None, None, None, [])),
    ("FeatureScore 80 of the install section's .NT variant takes the rank's feature byte",
     UCSI_DEVICE, WIN10_22H2,
     ("no_driver", UCSI, "0x00800000", "UcmUcsiAcpiSample.NTamd64.10.0...16299", [])),
    ("x86: the NTx86 section is taken", CARD_READER, WIN10_X86,
     ("no_driver", PSCR, "0x00FF0000", "SCM.NTx86", [])),
    ("amd64: the NTamd64 section of the same entry is taken", CARD_READER, WIN10_22H2,
     ("no_driver", PSCR, "0x00FF0000", "SCM.NTamd64", [])),
    ("nothing fits: no line names any of the device's IDs",
     device(["PCI\\VEN_FFFF&DEV_0001"], ["PCI\\CC_FF00"]), WIN11_24H2,
     ("no_match", None, None, None, [])),
]


def outcome(result: dict) -> tuple:
    best = result["best"] or {}
    return (result["verdict"], best.get("inf"), best.get("rank_hex"),
            best.get("models_section"), [e["inf"] for e in result["extensions"]])


class DriverSamples(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="qb-driver-samples-")
        cls.conn = sqlite3.connect(os.path.join(cls.scratch.name, "catalog.sqlite"))
        make_catalog_tables(cls.conn)
        cls.summary = importing.import_folders(cls.conn, [DRIVER_SAMPLES])
        cls.view = catalog_store.SqliteCatalog(cls.conn)

    @classmethod
    def tearDownClass(cls):
        cls.conn.close()
        cls.scratch.cleanup()

    def analyse(self, devices: list, target: TargetOs) -> list:
        return analyse_devices(self.view, devices, target)

    def test_import_refuses_what_windows_refuses(self):
        refused = sorted((os.path.basename(p.name), p.message) for p in self.summary.problems)
        self.assertEqual(9, len(refused), refused)
        self.assertEqual(("general_toaster_toastpkg_inf_autorun.inf", "no [Version] section"),
                         refused[1])
        self.assertEqual({"text before the first section"},
                         {message for name, message in refused if "autorun" not in name})
        self.assertEqual(138, self.summary.files)
        self.assertEqual(125, self.summary.added)

    def test_ranking_cases(self):
        for rule, dev, target, want in CASES:
            with self.subTest(rule=rule):
                self.assertEqual(want, outcome(self.analyse([dev], target)[0]))

    def test_every_base_and_extension_pair_gives_the_base_drivers_verdict(self):
        """Every device an extension package of the samples names: its verdict comes from a
        base package, and the extension is listed beside it, not as its driver, on a system
        its models section is for (the newest build here; one is for 22621 and later)."""
        rows = self.conn.execute(
            "SELECT p.inf_name, l.hardware_id FROM catalog_lines l"
            " JOIN catalog_packages p ON p.id = l.package_id WHERE p.class = 'Extension'")
        checked = 0
        for inf, hardware_id in rows.fetchall():
            for target in (WIN10_22H2, WIN11_23H2, WIN11_24H2):
                with self.subTest(extension=inf, system=target.build):
                    result = self.analyse([device([hardware_id])], target)[0]
                    if result["best"] is not None:
                        self.assertNotEqual("Extension", result["best"]["class"])
                    if target is WIN11_24H2:
                        self.assertIn(inf, [e["inf"] for e in result["extensions"]])
                    checked += 1
        self.assertGreaterEqual(checked, 12)

    def test_extension_names_its_component_and_the_scans_device_for_it(self):
        fx2, component = self.analyse([FX2_WITH_BASE, SOFTWARE_COMPONENT], WIN11_24H2)
        loose = next(e for e in fx2["extensions"] if e["inf"] == DCHU_LOOSE)
        self.assertEqual("{aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}", loose["extension_id"])
        self.assertEqual([{"id": "SWC\\VID_045e&PID_94ab", "devices": [2]}],
                         loose["components"])
        self.assertIn("the only extension package with this ExtensionId", loose["reason"])
        self.assertEqual(8, fx2["candidates"])  # base packages only: not the two extensions
        self.assertEqual("no_driver", component["verdict"])

    def test_ranks_read_as_windows_shows_them_for_a_trusted_signature(self):
        fx2 = self.analyse([FX2_WITH_BASE], WIN11_24H2)[0]
        self.assertEqual("0x00FF0001", fx2["installed"]["rank_hex"])
        self.assertEqual(0, fx2["best"]["signature_score"])
        self.assertEqual(0x0D000005, fx2["best"]["signer_score"])


if __name__ == "__main__":
    unittest.main()
