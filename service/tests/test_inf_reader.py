"""The INF reader over the shapes real INF files take and over files meant to break it: each
INF either reads as Windows reads it or is refused with the line at fault, never an exception."""

import datetime
import random
import unittest

from quillborne_service.inf.decorations import Decoration, parse_decoration
from quillborne_service.inf.reader import read_inf

from inf_samples import VERSION, ansi, inf_text

MODELS = "[Manufacturer]\nMaker=Models,NTamd64\n[Models.NTamd64]\n"


def read(data: bytes):
    package, problem = read_inf(data, "t.inf")
    return package, problem


def must_read(test, data: bytes):
    package, problem = read(data)
    test.assertIsNone(problem, str(problem))
    return package


def lines_of(package) -> list:
    return [(line.description, line.install_section, line.hardware_id, line.compatible_ids)
            for section in package.models for line in section.lines]


class Encodings(unittest.TestCase):
    BODY = "[Strings]\nProv=\"Soci\u00e9t\u00e9 \u20ac\"\n"

    def test_each_encoding_windows_reads(self):
        text = inf_text(self.BODY)
        cases = [
            ("UTF-16 LE with its mark", b"\xff\xfe" + text.encode("utf-16-le"),
             "Soci\u00e9t\u00e9 \u20ac"),
            ("UTF-8 with its mark", b"\xef\xbb\xbf" + text.encode("utf-8"),
             "Soci\u00e9t\u00e9 \u20ac"),
            ("ANSI code page", text.encode("cp1252"), "Soci\u00e9t\u00e9 \u20ac"),
            # Without a mark UTF-8 is read in the ANSI code page, as Windows does.
            ("UTF-8 without a mark", text.encode("utf-8"), "Soci\u00c3\u00a9t\u00c3\u00a9 "
             "\u00e2\u201a\u00ac"),
            ("a byte cp1252 leaves unassigned", text.replace("\u20ac", "").encode("cp1252")
             .replace(b"\xe9 ", b"\xe9\x81"), "Soci\u00e9t\u00e9\x81"),
        ]
        for label, data, provider in cases:
            with self.subTest(label):
                self.assertEqual(must_read(self, data).provider, provider)

    def test_broken_unicode_is_replaced_not_fatal(self):
        text = inf_text(self.BODY).encode("utf-16-le")
        for label, data in [("odd byte count", b"\xff\xfe" + text + b"\x00"),
                            ("lone surrogate", b"\xff\xfe" + text.replace(
                                "\u00e9".encode("utf-16-le"), b"\x00\xd8"))]:
            with self.subTest(label):
                self.assertIn("Soci", must_read(self, data).provider)

    def test_utf16_without_its_mark_is_not_an_inf(self):
        _, problem = read(inf_text(self.BODY).encode("utf-16-le"))
        self.assertEqual(problem.message, "no [Version] section")


class LinesAndFields(unittest.TestCase):
    def test_real_world_shapes(self):
        cases = [
            ("line ends CR LF, LF and CR alone",
             MODELS.replace("\n", "\r") + "A=I,ID1\n", [("A", "I", "ID1", [])]),
            ("continued line, comment after the backslash",
             MODELS + "A = I, \\ ; wrapped\n    ID1, \\\n  C1\n", [("A", "I", "ID1", ["C1"])]),
            ("backslash inside open quotes is text",
             MODELS + 'A = I, ID1, "C\\\nB = I, ID2\n',
             [("A", "I", "ID1", ["C\\"]), ("B", "I", "ID2", [])]),
            ("quotes holding ';' and ','",
             MODELS + '"Desc; with, marks" = I, ID1 ; comment\n',
             [("Desc; with, marks", "I", "ID1", [])]),
            ("doubled quotes inside quotes",
             MODELS + '"say ""hi""" = I, ID1\n', [('say "hi"', "I", "ID1", [])]),
            ("spaces kept inside quotes only",
             MODELS + 'A = I, "  ID1 " ,  C1  \n', [("A", "I", "  ID1 ", ["C1"])]),
            ("comment and blank lines", MODELS + ";only a comment\n\n   \nA=I,ID1\n",
             [("A", "I", "ID1", [])]),
            ("repeated section merged in order",
             MODELS + "A=I,ID1\n[Other]\nx=y\n[MODELS.ntamd64]\nB=I,ID2\n",
             [("A", "I", "ID1", []), ("B", "I", "ID2", [])]),
            ("names and keys in any case",
             "[manufacturer]\nMaker=Models,ntAMD64\n[models.NTAMD64]\nA=I,ID1\n",
             [("A", "I", "ID1", [])]),
            ("compatible IDs only", MODELS + "A = I, , C1, C2\n", [("A", "I", "", ["C1", "C2"])]),
            ("a line without IDs or '=' is left out", MODELS + "A = I\nI, ID1\nB=I,ID2\n",
             [("B", "I", "ID2", [])]),
        ]
        for label, body, expected in cases:
            with self.subTest(label):
                self.assertEqual(lines_of(must_read(self, ansi(body))), expected)

    def test_left_out_lines_are_warned_of_with_their_line(self):
        package = must_read(self, ansi(MODELS + "A = I\nI, ID1\n"))
        self.assertEqual(package.warnings,
                         ["line 9: a model line without a hardware or compatible ID",
                          "line 10: a model line without '='"])


class Strings(unittest.TestCase):
    def test_tokens(self):
        cases = [
            ("known key, any case", "%prov%", "Q Test"),
            ("unknown key stays as written", "%Nobody%", "%Nobody%"),
            ("%% is a percent sign", "100%% %Prov%", "100% Q Test"),
            ("a lone percent before a token", "50% of %Prov%", "50% of Q Test"),
            ("token inside quotes", '"[%Prov%]"', "[Q Test]"),
        ]
        for label, value, expected in cases:
            with self.subTest(label):
                head = VERSION.replace("Provider=%Prov%", "Provider=" + value)
                package = must_read(self, ansi('[Strings]\nProv="Q Test"\n', head))
                self.assertEqual(package.provider, expected)

    def test_language_sections(self):
        cases = [
            ("English (United States) first", ["0407", "", "0409", "0009"], "0409"),
            ("then any English", ["0407", "", "0009"], "0009"),
            ("then the neutral section", ["0407", ""], ""),
            ("then the lowest language id", ["0c0a", "0407"], "0407"),
        ]
        for label, languages, expected in cases:
            with self.subTest(label):
                body = "".join("[Strings%s]\nProv=from %s\n" % ("." + l if l else "", l or "none")
                               for l in languages)
                self.assertEqual(must_read(self, ansi(body)).provider,
                                 "from %s" % (expected or "none"))

    def test_key_missing_from_the_chosen_language_comes_from_the_others(self):
        body = '[Strings.0409]\nOther=x\n[Strings.0407]\nProv="Deutsch; mit ""Zitat"""\n'
        self.assertEqual(must_read(self, ansi(body)).provider, 'Deutsch; mit "Zitat"')

    def test_a_string_is_not_substituted_again(self):
        body = "[Strings]\nProv=%Other% 100%%\nOther=x\n"
        self.assertEqual(must_read(self, ansi(body)).provider, "%Other% 100%")

    def test_no_strings_section(self):
        self.assertEqual(must_read(self, ansi("")).provider, "%Prov%")


class VersionSection(unittest.TestCase):
    def test_values(self):
        head = ('[version]\nsignature="$CHICAGO$"\nclass=Net\nClassGuid={4d36e972-e325-11ce-'
                'bfc1-08002be10318}\nProvider=P\nDriverVer=3/1/2025\nCatalogFile.NTamd64=a.cat\n')
        package = must_read(self, ansi("", head))
        self.assertEqual((package.class_name, package.class_guid, package.provider,
                          package.driver_date, package.driver_version, package.catalog_file),
                         ("Net", "{4d36e972-e325-11ce-bfc1-08002be10318}", "P",
                          datetime.date(2025, 3, 1), None, "a.cat"))

    def test_driver_ver(self):
        cases = [("01/15/2024, 1.2.3.4", datetime.date(2024, 1, 15), (1, 2, 3, 4)),
                 ("1-15-2024,2.0", datetime.date(2024, 1, 15), (2, 0, 0, 0)),
                 ("13/45/2024,1.0.0.0", None, (1, 0, 0, 0)),
                 ("01/15/2024,1.x", datetime.date(2024, 1, 15), None),
                 ("01/15/2024,1.2.3.70000", datetime.date(2024, 1, 15), None)]
        for value, date, version in cases:
            with self.subTest(value):
                package = must_read(self, ansi("", VERSION.replace("01/15/2024,1.2.3.4", value)))
                self.assertEqual((package.driver_date, package.driver_version), (date, version))

    def test_feature_scores(self):
        cases = [("0xFE", 0xFE), ("fd", 0xFD), ("xFC", 0xFC), ("0x1FF", None), ("high", None)]
        for value, expected in cases:
            with self.subTest(value):
                package = must_read(self, ansi(MODELS + "A=Inst,ID1\n[Inst.NTamd64]\n"
                                                        "FeatureScore=%s\n" % value))
                self.assertEqual(package.feature_scores, {"INST.NTAMD64": expected})
                self.assertEqual(bool(package.warnings), expected is None)

    def test_install_sections_of_the_model_lines_only(self):
        body = (MODELS + "A=Inst,ID1\n[Inst]\n[Inst.NT]\nFeatureScore=1\n[Inst.NTarm64]\n"
                "[Inst.Services]\nFeatureScore=2\n[Other]\nFeatureScore=3\n")
        self.assertEqual(must_read(self, ansi(body)).feature_scores,
                         {"INST": None, "INST.NT": 1, "INST.NTARM64": None})


class Manufacturers(unittest.TestCase):
    def test_models_sections_of_each_entry(self):
        body = ("[Manufacturer]\n%Mfg%=Std,NTx86,NTamd64.10.0...19041,NTweird\nPlain\n"
                "[Std]\nA=I,ID0\n[Std.NTx86]\nA=I,ID1\n[Std.NTamd64.10.0...19041]\nA=I,ID2\n"
                "[Plain]\nB=I,ID3\n[Strings]\nMfg=Maker Inc.\n")
        package = must_read(self, ansi(body))
        self.assertEqual([(s.entry, s.manufacturer, s.name, s.present, len(s.lines))
                          for s in package.models],
                         [(0, "Maker Inc.", "Std", True, 1),
                          (0, "Maker Inc.", "Std.NTx86", True, 1),
                          (0, "Maker Inc.", "Std.NTamd64.10.0...19041", True, 1),
                          (0, "Maker Inc.", "Std.NTweird", False, 0),
                          (1, "Plain", "Plain", True, 1)])
        self.assertEqual(package.warnings, ["line 7: a decoration Windows does not know: "
                                            "'NTweird'"])

    def test_decorations(self):
        cases = [
            ("NTx86", Decoration("NTx86", arch="x86")),
            ("NTarm64", Decoration("NTarm64", arch="arm64")),
            ("NT", Decoration("NT")),
            ("NT.6.1", Decoration("NT.6.1", major=6, minor=1)),
            ("ntAMD64.10.0...19041", Decoration("ntAMD64.10.0...19041", arch="amd64", major=10,
                                                minor=0, build=19041)),
            ("NTamd64.6.0.0x3.0x10", Decoration("NTamd64.6.0.0x3.0x10", arch="amd64", major=6,
                                                minor=0, product_type=3, suite_mask=16)),
            ("NTalpha", Decoration("NTalpha", known=False)),
            ("Win9x", Decoration("Win9x", known=False)),
            ("NTamd64.ten", Decoration("NTamd64.ten", known=False)),
            ("NTamd64.1.2.3.4.5.6", Decoration("NTamd64.1.2.3.4.5.6", known=False)),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(parse_decoration(text), expected)

    def test_no_manufacturer_section_is_a_package_without_models(self):
        package = must_read(self, ansi("[Inst]\nCopyFiles=x\n"))
        self.assertEqual((package.models, package.line_count), ([], 0))


class RefusedFiles(unittest.TestCase):
    def test_faults_windows_refuses_with_their_line(self):
        long_name = "S" * 256
        cases = [
            ("empty file", b"", None, "no [Version] section"),
            ("no [Version]", b"[Manufacturer]\r\n", None, "no [Version] section"),
            ("no signature", b"; head\r\n[Version]\r\nClass=x\r\n", 2, "Signature"),
            ("unknown signature", b"[Version]\r\nSignature=$Linux$\r\n", 1, "Signature"),
            ("text before the first section", b"\r\nhello\r\n[Version]\r\n", 2,
             "before the first section"),
            ("section without ']'", ansi("[Models\nA=I,ID1\n"), 6, "closing ']'"),
            ("section name too long", ansi("[%s]\n" % long_name), 6, "longer than 255"),
            ("empty section name", ansi("[ ]\n"), 6, "without a name"),
            ("1 MB line", ansi("[S]\nk=" + "v" * (1 << 20) + "\n"), 7, "longer than 65536"),
            ("value over 4096 characters", ansi("[S]\nk=" + "v" * 4097 + "\n"), 7,
             "longer than 4096"),
            ("1 MB line continued over 100,000 lines", ansi("[S]\nk=" + "vvvvvvvvv\\\n" * 100000),
             7, "longer than 65536"),
        ]
        for label, data, line, message in cases:
            with self.subTest(label):
                package, problem = read(data)
                self.assertIsNone(package)
                self.assertEqual((problem.name, problem.line), ("t.inf", line))
                self.assertIn(message, problem.message)

    def test_long_comment_line_is_harmless(self):
        package = must_read(self, ansi(";" + "c" * (1 << 20) + "\n[S]\nk=v\n"))
        self.assertEqual(package.models, [])

    def test_binary_garbage_is_refused(self):
        rng = random.Random(25)
        for size in (1, 100, 10000, 1 << 20):
            with self.subTest(size=size):
                package, problem = read(rng.randbytes(size))
                self.assertIsNone(package)
                self.assertTrue(problem.message)

    def test_nul_characters_are_only_text(self):
        head = VERSION.replace("Provider=%Prov%", "Provider=a\x00b")
        self.assertEqual(must_read(self, ansi("", head)).provider, "a\x00b")

    def test_problem_text_names_file_and_line(self):
        _, problem = read(b"x\r\n")
        self.assertEqual(str(problem), "t.inf:1: text before the first section")
        _, problem = read(b"")
        self.assertEqual(str(problem), "t.inf: no [Version] section")


if __name__ == "__main__":
    unittest.main()
