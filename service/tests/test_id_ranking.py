"""The ranking of one ID's packages on a chosen system (catalog.id_ranking), without the service:
small catalogs held in memory, each package made for the rule it shows; and how the catalog's
pages read decorations and architectures (catalog.text)."""

import unittest

from quillborne_service.catalog import text as catalog_text
from quillborne_service.catalog import id_ranking
from quillborne_service.drivers.catalog_model import MemoryCatalog
from quillborne_service.inf import decorations as inf_decorations
from quillborne_service.inf.decorations import parse_decoration
from quillborne_service.inf.reader import read_inf

ID = "USB\\VID_1234&PID_5678"
SYSTEMS = id_ranking.SYSTEMS_BY_KEY
WIN11 = SYSTEMS["win11-24h2-x64"]
WIN10 = SYSTEMS["win10-22h2-x64"]


def inf(name: str, date: str, models: dict, install="", version_extra="",
        manufacturer_decorations=None):
    """An INF's text: models maps a decoration ("" undecorated) to its model lines."""
    decorations = manufacturer_decorations or [d for d in models if d]
    sections = "".join("[M%s]\r\n%s\r\n" % ("." + d if d else "", "\r\n".join(lines))
                       for d, lines in models.items())
    text = ("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=System\r\nProvider=%s\r\n"
            "DriverVer=%s,1.0.0.0\r\n%s[Manufacturer]\r\nMaker=M%s\r\n%s[Install]\r\n%s\r\n"
            % (name, date, version_extra, "".join("," + d for d in decorations), sections,
               install))
    package, problem = read_inf(text.encode(), name + ".inf")
    assert problem is None, problem
    return package


def extension(name: str, date: str, extension_id: str, models: dict, install=""):
    return inf(name, date, models, install,
               "ExtensionId=%s\r\n" % extension_id if extension_id else "")


def catalog_of(*packages) -> MemoryCatalog:
    catalog = MemoryCatalog()
    for number, package in enumerate(packages):
        if package.name.startswith("ext"):
            package.class_name = "Extension"
        catalog.add(package, "%064x" % number)
    return catalog


def rank(catalog: MemoryCatalog, system, id_text: str = ID) -> id_ranking.IdRanking:
    hits = catalog.hits([id_text.upper()])
    ids = {hit[4] for hit in hits}
    return id_ranking.rank_id(id_text, hits, catalog.packages(ids), catalog.sections_of(ids),
                              system)


def names(entries) -> list:
    return [e.package.provider for e in entries]


LINE = "Dev=Install," + ID
AS_COMPATIBLE = "Dev=Install,USB\\VID_1234&PID_5678&REV_0001," + ID
# Base packages for the device.
NEWEST = inf("newest", "01/01/2024", {"NTamd64.10.0...22000": [LINE]})
BETTER_FEATURE = inf("better_feature", "01/01/2009", {"NTamd64": [LINE]}, "FeatureScore=FE")
COMPATIBLE = inf("compatible", "01/01/2025", {"NTamd64": [AS_COMPATIBLE]})
X86_ONLY = inf("x86_only", "01/01/2026", {"NTx86": [LINE]})
# One entry, two sections for x64: Windows takes the one for the newer build where it can.
BY_BUILD = inf("by_build", "01/01/2020", {"NTamd64": [LINE], "NTamd64.10.0...22000": [LINE]})
BASES = [NEWEST, BETTER_FEATURE, COMPATIBLE, X86_ONLY, BY_BUILD]
# Extension packages: {a} has a newest one with the worst rank, a better-ranked older one, and
# a newer still that is for x86 only; {b} has one.
EXT_A_NEW = extension("ext_a_new", "01/01/2023", "{a}", {"NTamd64": [AS_COMPATIBLE]})
EXT_A_OLD = extension("ext_a_old", "01/01/2020", "{a}", {"NTamd64": [LINE]}, "FeatureScore=00")
EXT_A_X86 = extension("ext_a_x86", "01/01/2025", "{a}", {"NTx86": [LINE]})
EXT_B = extension("ext_b", "01/01/2001", "{b}", {"NTamd64": [LINE]})
EXTENSIONS = [EXT_A_NEW, EXT_A_OLD, EXT_A_X86, EXT_B]


class Ranking(unittest.TestCase):
    maxDiff = None

    def test_base_packages_by_rank_then_date_and_those_not_taken_apart_with_why(self):
        cases = [
            # (system, order taken, [(not taken, why)]); both lists by rank, then date
            (WIN11, ["better_feature", "newest", "by_build", "compatible"],
             [("x86_only", "it is for x86, and this system is x64"),
              ("by_build", "Windows takes M.NTamd64.10.0...22000 of the same [Manufacturer] "
                           "entry, which fits this system closer")]),
            (WIN10, ["better_feature", "by_build", "compatible"],
             [("x86_only", "it is for x86, and this system is x64"),
              ("newest", "it is for Windows 10.0 build 22000 or later (Windows 11 21H2 and "
                         "later), and this system is 10.0.19045"),
              ("by_build", "it is for Windows 10.0 build 22000 or later (Windows 11 21H2 and "
                           "later), and this system is 10.0.19045; Windows takes M.NTamd64 of "
                           "the same [Manufacturer] entry")]),
            (SYSTEMS["win10-22h2-x86"], ["x86_only"],
             [(n, "it is for x64, and this system is x86")
              for n in ("better_feature", "newest", "by_build", "by_build", "compatible")]),
        ]
        for system, taken, apart in cases:
            with self.subTest(system=system.key):
                ranking = rank(catalog_of(*BASES), system)
                self.assertEqual(taken, names(ranking.base))
                self.assertEqual(apart, [(e.package.provider, e.why_not)
                                         for e in ranking.base_not_taken])
                self.assertEqual(5, ranking.packages)
                self.assertEqual([], ranking.extensions)

    def test_ranks_and_matches_as_windows_reads_them(self):
        ranking = rank(catalog_of(*BASES), WIN11)
        self.assertEqual([("0x00FE0000", "hardware ID"), ("0x00FF0000", "hardware ID"),
                          ("0x00FF0000", "hardware ID"), ("0x00FF1000", "compatible ID 1")],
                         [(e.rank_hex, e.matched_as) for e in ranking.base])
        self.assertIn("the device's hardware ID 1, is the line's compatible ID 1",
                      ranking.base[-1].match_text)

    def test_the_id_is_matched_whatever_its_case(self):
        upper = rank(catalog_of(*BASES), WIN11)
        lower = rank(catalog_of(*BASES), WIN11, ID.lower())
        self.assertEqual(names(upper.base), names(lower.base))
        self.assertEqual([e.rank for e in upper.base], [e.rank for e in lower.base])

    def test_one_extension_an_extension_id_the_newest_whatever_its_rank(self):
        ranking = rank(catalog_of(*(BASES + EXTENSIONS)), WIN11)
        self.assertEqual(["better_feature", "newest", "by_build", "compatible"],
                         names(ranking.base))  # extensions are never the driver
        groups = [(g.extension_id, [(e.package.provider, e.chosen, e.line.applies)
                                    for e in g.entries]) for g in ranking.extensions]
        self.assertEqual([("{a}", [("ext_a_new", True, True), ("ext_a_old", False, True),
                                   ("ext_a_x86", False, False)]),
                          ("{b}", [("ext_b", True, True)])], groups)
        chosen = ranking.extensions[0].chosen
        self.assertEqual(("ext_a_new", "0x00FF1000"), (chosen.package.provider, chosen.rank_hex))
        x86 = ranking.extensions[0].entries[2]
        self.assertEqual("it is for x86, and this system is x64", x86.why_not)

    def test_no_extension_is_chosen_where_none_is_for_the_system(self):
        ranking = rank(catalog_of(EXT_A_X86, EXT_B), SYSTEMS["win11-24h2-arm64"])
        self.assertEqual([None, None], [g.chosen for g in ranking.extensions])
        self.assertEqual([], ranking.base + ranking.base_not_taken)

    def test_an_id_no_line_names(self):
        ranking = rank(catalog_of(*BASES), WIN11, "PCI\\VEN_FFFF")
        self.assertEqual((0, [], [], []), (ranking.packages, ranking.base,
                                           ranking.base_not_taken, ranking.extensions))


DECORATIONS = [None, "NT", "NTx86", "NTamd64", "NTarm64", "NTia64", "NTarm", "NT.6.1",
               "NTamd64.6.1", "NTamd64.10.0", "NTamd64.10.0...16299", "NTamd64.10.0...22000",
               "NTamd64.10.0...26100", "NTamd64.10.0...26200", "NTamd64.10.0.1",
               "NTamd64.10.0.3", "NTamd64.10.0.2...20348", "NTamd64.10.0..0x10",
               "NTamd64.11.0", "NTx86.10.0...19045", "NTarm64.10.0...26100", "NT<script>",
               "NTamd64.x.0", "NTamd64.10.0.1.2.3.4", "ntAMD64.10.0"]


class Refusals(unittest.TestCase):
    def test_a_reason_exactly_where_the_section_is_not_for_the_system(self):
        """Every decoration against every system: a reason when and only when Windows would
        not take it, and a reason that names what does not fit."""
        for text in DECORATIONS:
            decoration = parse_decoration(text) if text is not None else None
            for system in id_ranking.SYSTEMS:
                with self.subTest(decoration=text, system=system.key):
                    target = system.target
                    applies = (inf_decorations.undecorated_applies(target) if decoration is None
                               else inf_decorations.applies(decoration, target))
                    why = id_ranking.refusal(decoration, target)
                    self.assertEqual(applies, why is None, why)
                    if why is not None:
                        self.assertNotIn("does not fit this system", why)

    def test_reasons_read(self):
        server = SYSTEMS["server2022-x64"].target
        win11 = WIN11.target
        for text, target, want in [
                (None, win11, "an undecorated section is for x86 only"),
                ("NT", win11, "a bare NT section is for x86 only"),
                ("NTarm64", win11, "it is for Arm64, and this system is x64"),
                ("NTamd64.10.0.1", server, "it is for workstations only"),
                ("NTamd64.10.0..0x10", win11,
                 "it asks for suite mask 0x10, which is not taken here"),
                ("NTamd64.6.3...9600", SYSTEMS["win10-1607-x64"].target, None),
                ("NTamd64.10.0...26200", win11, "it is for Windows 10.0 build 26200 or later, "
                                                "and this system is 10.0.26100"),
                ("NT<script>", win11, "NT<script> is not a decoration Windows understands")]:
            with self.subTest(text):
                decoration = parse_decoration(text) if text is not None else None
                self.assertEqual(want, id_ranking.refusal(decoration, target))


class Systems(unittest.TestCase):
    def test_the_named_systems(self):
        self.assertIs(id_ranking.DEFAULT_SYSTEM, WIN11)
        self.assertEqual(len(id_ranking.SYSTEMS), len(SYSTEMS))  # keys are unique
        for key, arch, build, server in [
                ("win11-24h2-x64", "amd64", 26100, False), ("win11-23h2-x64", "amd64", 22631,
                                                             False),
                ("win10-22h2-x64", "amd64", 19045, False), ("win10-22h2-x86", "x86", 19045,
                                                             False),
                ("win10-1607-x64", "amd64", 14393, False), ("server2022-x64", "amd64", 20348,
                                                             True),
                ("win11-24h2-arm64", "arm64", 26100, False)]:
            with self.subTest(key):
                target = SYSTEMS[key].target
                self.assertEqual((arch, 10, 0, build, server),
                                 (target.arch, target.major, target.minor, target.build,
                                  3 in target.product_types))
                self.assertIn("(10.0.%d)" % build, SYSTEMS[key].label)


class Readings(unittest.TestCase):
    def test_decorations_read_field_by_field(self):
        for text, want in [
                (None, ("x86", "any", "any", True)),
                ("NT", ("x86", "any", "any", True)),
                ("NTamd64", ("x64", "any", "any", False)),
                ("NTamd64.10.0...22000", ("x64", "10.0 build 22000 or later (Windows 11 21H2 "
                                                 "and later)", "any", False)),
                ("NTx86.6.1", ("x86", "6.1 or later (Windows 7 and later)", "any", False)),
                ("NTarm64.10.0.3..26048", ("Arm64", "10.0 build 26048 or later", "servers",
                                           False)),
                ("NT.6.0.2", ("any", "6.0 or later (Windows Vista and later)",
                              "domain controllers", False)),
                ("NTamd64.10.0..0x10", ("x64", "10.0 or later (Windows 10 and later)", "any",
                                        True)),
                ("NTquantum", ("?", "?", "?", True))]:
            with self.subTest(text):
                reading = catalog_text.read_decoration(
                    parse_decoration(text) if text is not None else None)
                self.assertEqual(want, (reading.architecture, reading.version,
                                        reading.product_type, bool(reading.note)))
                self.assertEqual(text or "", reading.text)

    def test_a_packages_architectures(self):
        for texts, want in [
                ([None], ["x86"]), (["NT"], ["x86"]),
                (["NTamd64", "NTx86", "NTarm64", "NTia64", "NTarm", "NTamd64.10.0"],
                 ["x86", "x64", "Arm", "Arm64", "Itanium"]),
                (["NT.6.1", "NTamd64"], ["any", "x64"]),
                (["NTquantum"], []), ([], [])]:
            with self.subTest(texts):
                decorations = [parse_decoration(t) if t is not None else None for t in texts]
                self.assertEqual(want, catalog_text.architectures(decorations))


if __name__ == "__main__":
    unittest.main()
