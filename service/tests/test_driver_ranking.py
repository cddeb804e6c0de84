"""Matching devices against a catalog as Windows ranks drivers: each row of the tables names
the rule it shows, with the catalog, the device and the system it needs."""

import unittest

from quillborne_service.drivers.analysis import DeviceQuery, analyse_devices, target_os
from quillborne_service.drivers.catalog_model import MemoryCatalog
from quillborne_service.inf.decorations import TargetOs
from quillborne_service.inf.reader import read_inf

from inf_samples import inf_text, package_inf

WIN10_X64 = TargetOs("amd64", 10, 0, 19045, frozenset({1}))
WIN10_X86 = TargetOs("x86", 10, 0, 19045, frozenset({1}))


def catalog(*packages) -> MemoryCatalog:
    """packages: (INF name, INF text) or (INF name, INF text, MD5 of the INF)."""
    view = MemoryCatalog()
    for name, text, *md5 in packages:
        package, problem = read_inf(text.encode("cp1252"), name)
        assert problem is None, problem
        view.add(package, digest="sha-" + name, md5=md5[0] if md5 else "")
    return view


def device(hardware=("ROOT\\A",), compatible=(), **driver) -> DeviceQuery:
    return DeviceQuery(1, "Dev", "System", list(hardware), list(compatible), **driver)


def analyse(view, dev, target=WIN10_X64) -> dict:
    return analyse_devices(view, [dev], target)[0]


def outcome(result: dict) -> tuple:
    best = result["best"]
    return (result["verdict"], best and best["inf"], best and best["rank_hex"])


def sections_inf(sections: str, manufacturer: str = "Maker=M,NTamd64,NTamd64.10.0...19041",
                 extra: str = "") -> str:
    head = '[Version]\nSignature="$Windows NT$"\nProvider=P\nDriverVer=01/01/2024,1.0.0.0\n'
    return inf_text("[Manufacturer]\n%s\n%s%s" % (manufacturer, sections, extra), head)


# Each row: (rule, catalog packages, device, system, (verdict, best INF, best rank)).
RANKING = [
    ("hardware ID match: 0x0000 plus the place of the device's ID",
     [("second.inf", package_inf(models="D=I,ROOT\\B")), ("first.inf", package_inf())],
     device(["ROOT\\A", "ROOT\\B"]), WIN10_X64, ("no_driver", "first.inf", "0x00FF0000")),
    ("second ID of the device: 0x0001",
     [("second.inf", package_inf(models="D=I,ROOT\\B"))],
     device(["ROOT\\A", "ROOT\\B"]), WIN10_X64, ("no_driver", "second.inf", "0x00FF0001")),
    ("device hardware ID = line compatible ID: 0x1000 plus the device's place",
     [("c.inf", package_inf(models="D=I,OTHER,X,ROOT\\B"))],
     device(["ROOT\\A", "ROOT\\B"]), WIN10_X64, ("no_driver", "c.inf", "0x00FF1001")),
    ("device compatible ID = line hardware ID: 0x2000 plus the device's place",
     [("c.inf", package_inf(models="D=I,CID\\1"))],
     device(["ROOT\\A"], ["CID\\0", "CID\\1"]), WIN10_X64, ("no_driver", "c.inf", "0x00FF2001")),
    ("compatible = compatible: 0x3000 plus 0x100 a place in the line plus the device's place",
     [("c.inf", package_inf(models="D=I,OTHER,X,CID\\1"))],
     device(["ROOT\\A"], ["CID\\0", "CID\\1"]), WIN10_X64, ("no_driver", "c.inf", "0x00FF3101")),
    ("a line with compatible IDs only",
     [("c.inf", package_inf(models="D=I,,ROOT\\A"))],
     device(["ROOT\\A"]), WIN10_X64, ("no_driver", "c.inf", "0x00FF1000")),
    ("any hardware ID match beats any compatible ID match",
     [("compat.inf", package_inf(models="D=I,CID\\0")),
      ("late.inf", package_inf(models="D=I,ROOT\\F"))],
     device(["ROOT\\A", "ROOT\\B", "ROOT\\C", "ROOT\\D", "ROOT\\E", "ROOT\\F"], ["CID\\0"]),
     WIN10_X64, ("no_driver", "late.inf", "0x00FF0005")),
    ("IDs compare without regard to case",
     [("c.inf", package_inf(models="D=I,root\\a"))],
     device(["ROOT\\A"]), WIN10_X64, ("no_driver", "c.inf", "0x00FF0000")),
    ("a lower FeatureScore outranks a better identifier score",
     [("exact.inf", package_inf(date="01/01/2026")),
      ("featured.inf", package_inf(models="D=I,OTHER,ROOT\\A",
                                   extra="[I]\nFeatureScore=0xFE\n"))],
     device(["ROOT\\A"]), WIN10_X64, ("no_driver", "featured.inf", "0x00FE1000")),
    ("FeatureScore of the install section with the system's platform extension",
     [("f.inf", package_inf(extra="[I]\nFeatureScore=0x10\n[I.NTamd64]\nFeatureScore=0xF0\n"))],
     device(["ROOT\\A"]), WIN10_X64, ("no_driver", "f.inf", "0x00F00000")),
    ("... and of the undecorated one where no decorated one exists",
     [("f.inf", package_inf(extra="[I]\nFeatureScore=0x10\n[I.NTamd64]\nFeatureScore=0xF0\n"))],
     device(["ROOT\\A"]), WIN10_X86, ("no_driver", "f.inf", "0x00100000")),
    ("an install section with the platform extension but no FeatureScore has the default",
     [("f.inf", package_inf(extra="[I]\nFeatureScore=0x10\n[I.NTamd64]\nCopyFiles=x\n"))],
     device(["ROOT\\A"]), WIN10_X64, ("no_driver", "f.inf", "0x00FF0000")),
    ("equal ranks: the newer date wins",
     [("old.inf", package_inf(date="01/01/2024", version="9.0.0.0")),
      ("new.inf", package_inf(date="02/01/2024", version="1.0.0.0"))],
     device(), WIN10_X64, ("no_driver", "new.inf", "0x00FF0000")),
    ("equal ranks and dates: the higher version wins",
     [("low.inf", package_inf(version="1.10.0.0")), ("high.inf", package_inf(version="1.9.0.0")),
      ("higher.inf", package_inf(version="1.10.0.1"))],
     device(), WIN10_X64, ("no_driver", "higher.inf", "0x00FF0000")),
]

SERVER_SECTIONS = "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.10.0.3]\nD=I,ROOT\\B\n"
# Each row: (rule, models sections and manufacturer entry, system, best INF line's ID or None).
SECTIONS = [
    ("a section for another architecture does not apply",
     "[M.NTx86]\nD=I,ROOT\\A\n", "Maker=M,NTx86", WIN10_X64, None),
    ("the undecorated section applies on x86",
     "[M]\nD=I,ROOT\\A\n", "Maker=M", WIN10_X86, "ROOT\\A"),
    ("... and not on 64-bit Windows, which wants an architecture",
     "[M]\nD=I,ROOT\\A\n", "Maker=M", WIN10_X64, None),
    ("the undecorated section is taken on x86 when no decoration applies",
     "[M]\nD=I,ROOT\\A\n[M.NTamd64]\nD=I,ROOT\\B\n", "Maker=M,NTamd64", WIN10_X86, "ROOT\\A"),
    ("the decoration with the highest version not above the system's wins",
     "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.10.0...19041]\nD=I,ROOT\\B\n", None, WIN10_X64,
     "ROOT\\B"),
    ("a build above the system's does not apply",
     "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.10.0...19041]\nD=I,ROOT\\B\n", None,
     TargetOs("amd64", 10, 0, 17763, frozenset({1})), "ROOT\\A"),
    ("a version above the system's does not apply",
     "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.10.0...19041]\nD=I,ROOT\\B\n", None,
     TargetOs("amd64", 6, 3, 9600, frozenset({1})), "ROOT\\A"),
    ("a decoration without architecture but with a version applies to 64-bit Windows",
     "[M.NT.6.1]\nD=I,ROOT\\A\n", "Maker=M,NT.6.1", WIN10_X64, "ROOT\\A"),
    ("on equal versions the decoration naming the architecture wins",
     "[M.NT.10.0]\nD=I,ROOT\\A\n[M.NTamd64.10.0]\nD=I,ROOT\\B\n", "Maker=M,NTamd64.10.0,NT.10.0",
     WIN10_X64, "ROOT\\B"),
    ("a server product type does not apply on a workstation",
     SERVER_SECTIONS, "Maker=M,NTamd64,NTamd64.10.0.3",
     WIN10_X64, "ROOT\\A"),
    ("... and does on a server",
     SERVER_SECTIONS, "Maker=M,NTamd64,NTamd64.10.0.3",
     TargetOs("amd64", 10, 0, 17763, frozenset({2, 3})), "ROOT\\B"),
    ("a suite mask cannot be checked against a scan: not taken",
     "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.10.0..0x10]\nD=I,ROOT\\B\n",
     "Maker=M,NTamd64,NTamd64.10.0..0x10", WIN10_X64, "ROOT\\A"),
    ("an unknown decoration never applies",
     "[M.NTamd64]\nD=I,ROOT\\A\n[M.NTamd64.ten]\nD=I,ROOT\\B\n", "Maker=M,NTamd64,NTamd64.ten",
     WIN10_X64, "ROOT\\A"),
    ("an architecture the scan does not say holds nothing against a section",
     "[M.NTarm64]\nD=I,ROOT\\A\n", "Maker=M,NTarm64", TargetOs(None, 10, 0, 19045), "ROOT\\A"),
    ("each [Manufacturer] entry chooses its own section",
     "[M.NTamd64]\nD=I,ROOT\\X\n[N]\nD=I,ROOT\\A\n[N.NTamd64]\nD=I,ROOT\\B\n",
     "Maker=M,NTamd64\nOther=N,NTamd64", WIN10_X64, "ROOT\\B"),
]


class Ranking(unittest.TestCase):
    def test_rules(self):
        for rule, packages, dev, target, expected in RANKING:
            with self.subTest(rule):
                self.assertEqual(outcome(analyse(catalog(*packages), dev, target)), expected)

    def test_models_section_choice(self):
        for rule, sections, manufacturer, target, expected_id in SECTIONS:
            with self.subTest(rule):
                text = sections_inf(sections, manufacturer) if manufacturer else \
                    sections_inf(sections)
                result = analyse(catalog(("s.inf", text)),
                                 device(["ROOT\\A", "ROOT\\B", "ROOT\\C"]), target)
                best = result["best"]
                self.assertEqual(best and best["match"]["device_id"], expected_id)

    def test_best_is_told_with_its_scores_and_match(self):
        view = catalog(("c.inf", package_inf(models='"Desc" = I, OTHER, X, cid\\1')))
        best = analyse(view, device(["ROOT\\A"], ["CID\\0", "CID\\1"]))["best"]
        self.assertEqual(best, {
            "inf": "c.inf", "provider": "P", "version": "1.0.0.0", "date": "2024-01-01",
            "class": "System", "digest": "sha-c.inf", "description": "Desc",
            "models_section": "Models.NTamd64", "install_section": "I", "source": "c.inf",
            "rank": 0x00FF3101, "rank_hex": "0x00FF3101", "signature_score": 0x00,
            "signer_score": 0x0D000005, "feature_score": 0xFF,
            "match": {"device_id": "CID\\1", "device_list": "compatible", "device_position": 1,
                      "inf_list": "compatible", "inf_position": 1, "identifier_score": 0x3101,
                      "type": "device compatible ID = INF compatible ID"}})


INSTALLED = dict(inf_name="oem4.inf", provider="P", version_text="1.0.0.0",
                 date_text="1-1-2024", matching_id="ROOT\\A")


def installed(**changes) -> dict:
    values = dict(INSTALLED)
    values.update(changes)
    return values


# Each row: (rule, catalog packages, installed driver values or None, verdict, identified by).
VERDICTS = [
    ("no driver installed; a catalog line fits", [("c.inf", package_inf())], None,
     "no_driver", None),
    ("nothing in the catalog matches", [("c.inf", package_inf(models="D=I,ROOT\\Z"))],
     installed(), "no_match", None),
    ("the installed INF found by its MD5 digest is the best: best match",
     [("a.inf", package_inf(), "0123ABCD")], installed(inf_md5="0123abcd", provider="Other"),
     "best_match", "the MD5 digest of its INF"),
    ("found by INF name, provider and version; another ranks lower: better match",
     [("mine.inf", package_inf(models="D=I,X,ROOT\\A")),
      ("better.inf", package_inf(provider="Q"))],
     installed(inf_name="MINE.INF"), "better_match", "its INF name, provider and version"),
    ("found by provider, version, date and its matching ID's line; same rank, newer release of "
     "the same provider: newer version",
     [("x.inf", package_inf()), ("x2.inf", package_inf(date="06/01/2025", version="2.0.0.0"))],
     installed(), "newer_version", "its provider, version and date, and a line for its "
     "matching ID"),
    ("same rank, newer, another provider: newer driver",
     [("x.inf", package_inf()), ("q.inf", package_inf(provider="Q", date="06/01/2025"))],
     installed(), "newer_driver", "its provider, version and date, and a line for its "
     "matching ID"),
    ("an oemNN.inf name is not matched by name; another date rules out the last rule",
     [("oem4.inf", package_inf(date="05/05/2023"))], installed(), "best_match", None),
    ("not in the catalog: its rank estimated from the matching ID; a lower rank wins",
     [("f.inf", package_inf(provider="Q", extra="[I]\nFeatureScore=0x80\n"))],
     installed(provider="Gone"), "better_match", None),
    ("not in the catalog and estimated; an older catalog driver at the same rank is no better",
     [("o.inf", package_inf(provider="Q", date="01/01/2020"))], installed(provider="Gone"),
     "best_match", None),
    ("not in the catalog, no matching ID in the scan: taken at the best, the first hardware "
     "ID; a lower rank wins all the same",
     [("f.inf", package_inf(provider="Q", extra="[I]\nFeatureScore=0x80\n"))],
     installed(provider="Gone", matching_id=""), "better_match", None),
    ("not in the catalog, no matching ID in the scan, taken at the best: an equal rank is no "
     "better", [("o.inf", package_inf(provider="Q", date="01/01/2020"))],
     installed(provider="Gone", matching_id=""), "best_match", None),
    ("not in the catalog, and its matching ID is not among the device's IDs: cannot be ranked",
     [("o.inf", package_inf(provider="Q"))], installed(provider="Gone", matching_id="ROOT\\Q"),
     "unranked", None),
]


class Verdicts(unittest.TestCase):
    def test_rules(self):
        for rule, packages, values, verdict, how in VERDICTS:
            with self.subTest(rule):
                result = analyse(catalog(*packages), device(**(values or {})))
                self.assertEqual(result["verdict"], verdict)
                self.assertEqual((result["installed"] or {}).get("identified_by"), how)
                self.assertTrue(result["reasons"])

    def test_estimated_rank_is_said_so(self):
        result = analyse(catalog(("o.inf", package_inf(provider="Q"))),
                         device(["ROOT\\Z", "ROOT\\A"], **installed(provider="Gone")))
        self.assertEqual({k: result["installed"][k] for k in
                          ("in_catalog", "rank_hex", "rank_estimated")},
                         {"in_catalog": False, "rank_hex": "0x00FF0001", "rank_estimated": True})
        self.assertIn("not in the catalog", result["reasons"][1])

    def test_installed_line_is_the_one_windows_took_through_the_matching_id(self):
        view = catalog(("x.inf", package_inf(models="D=I,ROOT\\A\nE=I,ROOT\\B")))
        result = analyse(view, device(["ROOT\\A", "ROOT\\B"], **installed(matching_id="ROOT\\B")))
        self.assertEqual((result["verdict"], result["installed"]["rank_hex"]),
                         ("best_match", "0x00FF0001"))


def extension_inf(extension_id: str, date: str = "01/01/2024", version: str = "1.0.0.0",
                  models: str = "D=I,ROOT\\A", decorations: str = "NTx86, NTamd64") -> str:
    """An extension package: package_inf's, with Class=Extension and an ExtensionId."""
    text = package_inf(date=date, version=version, models=models, decorations=decorations)
    extension = "Class=Extension\r\nExtensionId=%s" % extension_id if extension_id else \
        "Class=Extension"
    return text.replace("Class=System", extension, 1)


EXT_A, EXT_B = "{AAAAAAAA-0000-0000-0000-000000000001}", "{BBBBBBBB-0000-0000-0000-000000000002}"
# Each row: (rule, catalog packages, device, (best INF, [extension INFs applied])).
EXTENSIONS = [
    ("an extension matching a better-ranked ID never becomes the device's driver",
     [("base.inf", package_inf(models="D=I,ROOT\\B")),
      ("ext.inf", extension_inf(EXT_A, models="D=I,ROOT\\A"))],
     device(["ROOT\\A", "ROOT\\B"]), ("base.inf", ["ext.inf"])),
    ("of one ExtensionId, the newest DriverVer date wins, whatever the ranks",
     [("old.inf", extension_inf(EXT_A, date="01/01/2023", models="D=I,ROOT\\A")),
      ("new.inf", extension_inf(EXT_A, date="06/01/2024", models="D=I,,ROOT\\A"))],
     device(), (None, ["new.inf"])),
    ("... on the same date the higher version",
     [("low.inf", extension_inf(EXT_A, version="2.0.0.0")),
      ("high.inf", extension_inf(EXT_A, version="10.0.0.0"))],
     device(), (None, ["high.inf"])),
    ("each ExtensionId gives one package, listed in the order of the IDs",
     [("b.inf", extension_inf(EXT_B)), ("a.inf", extension_inf(EXT_A)),
      ("a_old.inf", extension_inf(EXT_A.lower(), date="01/01/2020"))],
     device(), (None, ["a.inf", "b.inf"])),
    ("an extension whose models section is not for this system is not applied",
     [("base.inf", package_inf()), ("ext.inf", extension_inf(EXT_A, decorations="NTarm64"))],
     device(), ("base.inf", [])),
    ("an extension without an ExtensionId is a group of its own",
     [("x.inf", extension_inf("")), ("y.inf", extension_inf(""))],
     device(), (None, ["x.inf", "y.inf"])),
]


class Extensions(unittest.TestCase):
    def test_rules(self):
        for rule, packages, dev, (best, extensions) in EXTENSIONS:
            with self.subTest(rule):
                result = analyse(catalog(*packages), dev)
                self.assertEqual((result["best"] or {}).get("inf"), best)
                self.assertEqual([e["inf"] for e in result["extensions"]], extensions)

    def test_counts_and_verdict_are_the_base_drivers(self):
        view = catalog(("base.inf", package_inf(models="D=I,ROOT\\B")),
                       ("ext.inf", extension_inf(EXT_A, models="D=I,ROOT\\A")),
                       ("ext2.inf", extension_inf(EXT_A, date="01/01/2020")))
        result = analyse(view, device(["ROOT\\A", "ROOT\\B"], **installed(provider="P",
                                      version_text="1.0.0.0", date_text="1-1-2024",
                                      matching_id="ROOT\\B")))
        self.assertEqual((result["verdict"], result["candidates"]), ("best_match", 1))
        self.assertEqual("0x00FF0001", result["installed"]["rank_hex"])
        extension = result["extensions"][0]
        self.assertEqual((extension["extension_id"], extension["competing"]),
                         (EXT_A.lower(), 2))
        self.assertIn("the newest of 2 extension packages with this ExtensionId",
                      extension["reason"])

    def test_an_extension_alone_says_it_needs_a_base_driver(self):
        result = analyse(catalog(("ext.inf", extension_inf(EXT_A))), device())
        self.assertEqual(result["verdict"], "no_match")
        self.assertIn("applied only on top of a base driver, and the device has none",
                      result["extensions"][0]["reason"])


class ScanSystem(unittest.TestCase):
    def test_target_os_from_computer_lines(self):
        cases = [
            ([["OSArchitecture", "64-bit"], ["Version", "10.0.19045"],
              ["Caption", "Microsoft Windows 10 Pro"]], TargetOs("amd64", 10, 0, 19045,
                                                                 frozenset({1}))),
            ([["OSArchitecture", "32 bits"], ["Version", "6.1.7601"],
              ["Caption", "Microsoft Windows Server 2008 R2"]],
             TargetOs("x86", 6, 1, 7601, frozenset({2, 3}))),
            ([["OSArchitecture", "ARM 64-bit Processor"], ["Version", "10"]],
             TargetOs("arm64", 10, None, None, None)),
            ([["OSArchitecture", ""], ["Version", "x.y"]], TargetOs()),
        ]
        for computer, expected in cases:
            with self.subTest(computer):
                self.assertEqual(target_os(computer), expected)


if __name__ == "__main__":
    unittest.main()
