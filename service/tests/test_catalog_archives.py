"""Driver packs shipped as archives: INF files inside .zip and .cab files, nested, stored with
where they came from; archive bombs and damaged archives skipped whole with the catalog as it
was; the progress line an import shows on a terminal, and only there."""

import contextlib
import io
import os
import shutil
import sqlite3
import tempfile
import unittest
import zipfile
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service import catalog_command
from quillborne_service.catalog import importing
from quillborne_service.catalog import progress as catalog_progress
from quillborne_service.catalog import store as catalog_store
from quillborne_service.catalog.archive import Limits
from quillborne_service.drivers.catalog_model import source_text
from catalog_scan import make_catalog_tables
from inf_samples import package_inf

# net/qbnet.inf, net/QBWIFI.INF and net/qbnet.sys; see catalog_archives/README.md
CAB = os.path.join(HERE, "catalog_archives", "drivers.cab")
CAB_INFS = ["net/qbnet.inf", "net/QBWIFI.INF"]


def inf(provider: str) -> bytes:
    return package_inf(provider=provider).encode("cp1252")


def zip_bytes(members: dict) -> bytes:
    """A zip of the members (name -> bytes), deflated."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members.items():
            archive.writestr(name, data)
    return buffer.getvalue()


def cab_bytes() -> bytes:
    with open(CAB, "rb") as handle:
        return handle.read()


def table_counts(conn) -> dict:
    return {table: conn.execute("SELECT COUNT(*) FROM %s" % table).fetchone()[0]
            for table in ("catalog_packages", "catalog_sections", "catalog_lines",
                          "catalog_ids", "catalog_state")}


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="qb-archives-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.conn = sqlite3.connect(os.path.join(self.folder, "scans.sqlite"))
        self.addCleanup(self.conn.close)
        make_catalog_tables(self.conn)

    def write(self, name: str, data: bytes) -> str:
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
        return path

    def fill(self, *sources, **limits):
        reported = []
        summary = importing.import_folders(self.conn, list(sources), reported.append,
                                                limits=Limits(**limits))
        self.assertEqual(reported, summary.problems)
        return summary

    def sources(self) -> list:
        """(inf_name, path, members) of every stored package, in order of path and members."""
        return sorted((name, path, tuple(catalog_store._json_tuple(members)))
                      for name, path, members in self.conn.execute(
                          "SELECT inf_name, path, members FROM catalog_packages"))


class Packs(Scratch):
    def test_a_cab_in_a_zip_in_a_folder_stores_every_inf_with_its_source(self):
        loose = self.write("in/loose.inf", inf("Loose"))
        pack = self.write("in/vendor/Pack.ZIP", zip_bytes({
            "top.inf": inf("Top"), "readme.txt": b"not a driver", "drivers/": b"",
            "drivers/X64.Cab": cab_bytes()}))
        summary = self.fill(os.path.join(self.folder, "in"))
        self.assertEqual((summary.files, summary.added, summary.problems), (4, 4, []))
        nested = [("qbnet.inf", pack, ("drivers/X64.Cab", "net/qbnet.inf")),
                  ("QBWIFI.INF", pack, ("drivers/X64.Cab", "net/QBWIFI.INF"))]
        self.assertEqual(self.sources(), sorted([("loose.inf", loose, ()),
                                                 ("top.inf", pack, ("top.inf",))] + nested))
        view = catalog_store.SqliteCatalog(self.conn)
        found = view.packages(hit[4] for hit in view.hits({"PCI\\VEN_8086&DEV_15F3"}))
        self.assertEqual([source_text(p.path, p.members) for p in found.values()],
                         [pack + " \u203a drivers/X64.Cab \u203a net/qbnet.inf"])

    def test_archives_and_inf_files_given_as_sources(self):
        cab = self.write("x/DRIVERS.CAB", cab_bytes())
        single = self.write("x/One.INF", inf("One"))
        pack = self.write("x/p.zip", zip_bytes({"a/two.inf": inf("Two")}))
        summary = self.fill(cab, single, pack)
        self.assertEqual((summary.added, summary.problems), (4, []))
        self.assertEqual(self.sources(), [("One.INF", single, ()),
                                          ("QBWIFI.INF", cab, ("net/QBWIFI.INF",)),
                                          ("qbnet.inf", cab, ("net/qbnet.inf",)),
                                          ("two.inf", pack, ("a/two.inf",))])

    def test_the_same_inf_in_a_folder_and_in_a_zip_is_one_package(self):
        self.write("in/a_net.inf", inf("Same"))
        self.write("in/b_pack.zip", zip_bytes({"net/copy.inf": inf("Same"),
                                               "other.inf": inf("Other")}))
        summary = self.fill(os.path.join(self.folder, "in"))
        self.assertEqual((summary.files, summary.added, summary.repeated), (3, 2, 1))
        self.assertEqual([row[0] for row in self.sources()], ["a_net.inf", "other.inf"])
        summary = self.fill(os.path.join(self.folder, "in"))  # again: replaced, not doubled
        self.assertEqual((summary.added, summary.replaced, summary.repeated), (0, 2, 1))
        self.assertEqual(table_counts(self.conn)["catalog_packages"], 2)

    def test_broken_and_oversized_infs_inside_are_skipped_and_the_rest_stored(self):
        pack = self.write("p.zip", zip_bytes({
            "bad.inf": b"junk\r\n", "big.inf": inf("Big") + b";" * 4000, "good.inf": inf("G")}))
        with mock.patch.object(importing, "MAX_INF_BYTES", 1000):
            summary = self.fill(pack)
        self.assertEqual([str(p) for p in summary.problems],
                         [pack + " \u203a bad.inf:1: text before the first section",
                          pack + " \u203a big.inf: larger than 1000 bytes"])
        self.assertEqual((summary.files, summary.added), (3, 1))

    def test_member_names_are_text_only_and_reach_no_file(self):
        pack = self.write("in/p.zip", zip_bytes({"../../escape.inf": inf("Up"),
                                                 "/abs/root.inf": inf("Abs"),
                                                 "odd\x1b[2J.inf": b"junk"}))
        before = sorted(os.listdir(self.folder))
        summary = self.fill(pack)
        self.assertEqual(sorted(os.listdir(self.folder)), before)
        self.assertEqual([row[2] for row in self.sources()],
                         [("../../escape.inf",), ("/abs/root.inf",)])
        self.assertEqual(summary.problems[0].name, pack + " \u203a odd\\x1b[2J.inf")


class SourceText(unittest.TestCase):
    def test_as_a_person_reads_it(self):
        cases = [(("/d/e1d.inf", ()), "/d/e1d.inf"),
                 (("pack.zip", ("drivers/x64.cab", "net/e1d.inf")),
                  "pack.zip \u203a drivers/x64.cab \u203a net/e1d.inf"),
                 (("C:\\packs\\p.zip", ("a b\\c.inf",)), "C:\\packs\\p.zip \u203a a b\\c.inf"),
                 (("p.zip", ("tab\there\n.inf",)), "p.zip \u203a tab\\x09here\\x0a.inf"),
                 (("/d/\udcff.inf", ()), "/d/\\xff.inf"),  # a byte the file name could not decode
                 (("p.zip", ("\u00e9\u4e2d\u2028.inf",)), "p.zip \u203a \u00e9\u4e2d\\u2028.inf")]
        for (path, members), expected in cases:
            with self.subTest(path=path, members=members):
                self.assertEqual(source_text(path, members), expected)


class Bombs(Scratch):
    """Each archive holds a good INF first: a refused archive keeps nothing of what it gave
    before it broke a bound."""

    CASES = [
        ("bytes", {"unpacked_bytes": 100_000},
         {"a.inf": inf("A"), "inner.zip": zip_bytes({"zeros.bin": bytes(10 ** 6)})},
         "inner.zip \u203a zeros.bin: refused: more than 100000 bytes unpacked"),
        ("bytes of an INF", {"unpacked_bytes": 100_000},
         {"a.inf": inf("A"), "b.cab": cab_bytes(), "huge.inf": bytes(10 ** 6)},
         "huge.inf: refused: more than 100000 bytes unpacked"),
        ("members", {"members": 10},
         dict([("a.inf", inf("A"))] + [("f%02d.txt" % n, b"x") for n in range(20)]),
         "f09.txt: refused: more than 10 members"),
        ("members nested", {"members": 10},
         {"a.inf": inf("A"), "in.zip": zip_bytes({"f%02d.txt" % n: b"x" for n in range(20)})},
         "in.zip \u203a f08.txt: refused: more than 10 members"),
        ("depth", {"depth": 3},
         {"a.inf": inf("A"), "level1.zip": zip_bytes({"level2.zip": zip_bytes({
             "level3.zip": zip_bytes({"b.inf": inf("B")})})})},
         "level1.zip \u203a level2.zip \u203a level3.zip: refused: archives nested more than "
         "3 deep"),
        ("held", {"held_bytes": 1000},
         {"a.inf": inf("A"), "big.zip": zip_bytes({"r.bin": os.urandom(2000)})},
         "big.zip: refused: nested archives of more than 1000 bytes at once"),
    ]

    def test_refused_whole_named_where_it_broke_and_the_catalog_unchanged(self):
        self.fill(self.write("earlier/x.inf", inf("Earlier")))
        before = table_counts(self.conn)
        for what, limits, members, message in self.CASES:
            with self.subTest(what):
                bomb = self.write("bomb.zip", zip_bytes(members))
                summary = self.fill(bomb, **limits)
                self.assertEqual(len(summary.problems), 1)
                self.assertEqual(str(summary.problems[0]),
                                 "%s \u203a %s (an archive bomb?)" % (bomb, message))
                self.assertEqual((summary.files, summary.added), (0, 0))
                self.assertEqual(table_counts(self.conn), before)

    def test_a_pack_exactly_at_each_bound_is_read_and_one_past_it_refused(self):
        level2 = zip_bytes({"b.inf": inf("B")})
        level1 = zip_bytes({"level2.zip": level2})
        pack = self.write("ok.zip", zip_bytes({**{"f%d.txt" % n: b"x" for n in range(6)},
                                               "level1.zip": level1}))
        exact = {"members": 9, "depth": 3, "held_bytes": len(level1) + len(level2),
                 "unpacked_bytes": 6 + len(level1) + len(level2) + len(inf("B"))}
        self.assertEqual((self.fill(pack, **exact).added, table_counts(self.conn)[
            "catalog_packages"]), (1, 1))
        for bound in exact:
            with self.subTest(bound):
                summary = self.fill(pack, **{**exact, bound: exact[bound] - 1})
                self.assertEqual(len(summary.problems), 1)
                self.assertIn("refused", summary.problems[0].message)


def flipped(data: bytes, at: int) -> bytes:
    changed = bytearray(data)
    changed[at] ^= 0xFF
    return bytes(changed)


def stored_zip(name: str, text: bytes) -> bytes:
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr(name, text)
    return buffer.getvalue()


class DamagedArchives(Scratch):
    """Each damaged archive sits between a good pack and a good INF, in one folder."""

    def cases(self) -> list:
        whole = zip_bytes({"a.inf": inf("Z1"), "b.bin": os.urandom(5000), "c.inf": inf("Z2")})
        crc = stored_zip("a.inf", inf("Crc"))
        return [
            ("zip cut in half", "b.zip", whole[:len(whole) // 2],
             "b.zip: damaged, or not a zip or cab archive (Truncated input file"),
            ("zip cut in its last INF", "b.zip", whole[:len(whole) - 200],
             "b.zip \u203a c.inf: damaged (ZIP decompression failed"),
            ("not a cab at all", "b.cab", b"MZ this is a program, not a cabinet" * 20,
             "b.cab: damaged, or not a zip or cab archive (Unrecognized archive format)"),
            ("empty", "b.zip", b"",
             "b.zip: damaged, or not a zip or cab archive (Unrecognized archive format)"),
            ("bad CRC", "b.zip", flipped(crc, crc.index(b"Signature")),
             "b.zip \u203a a.inf: damaged (ZIP bad CRC: 0x"),
            ("cab data checksum", "b.cab", flipped(cab_bytes(), len(cab_bytes()) - 40),
             "b.cab \u203a net/qbnet.inf: damaged (Checksum error CFDATA[0]"),
            ("damaged cab in a zip", "b.zip", zip_bytes({
                "a.inf": inf("Outer"), "in.cab": cab_bytes()[:200]}),
             "b.zip \u203a in.cab \u203a net/qbnet.inf: damaged (Truncated CAB header)"),
        ]

    def test_named_with_libarchives_reason_and_skipped_the_rest_imported(self):
        for what, name, data, message in self.cases():
            with self.subTest(what):
                folder = os.path.join(self.folder, what.replace(" ", "_"))
                good_pack = self.write(os.path.join(folder, "a.zip"),
                                       zip_bytes({"p.inf": inf("Pack " + what)}))
                self.write(os.path.join(folder, name), data)
                good = self.write(os.path.join(folder, "c.inf"), inf("Good " + what))
                summary = self.fill(folder)
                self.assertEqual(len(summary.problems), 1)
                self.assertTrue(str(summary.problems[0]).startswith(
                    os.path.join(folder, message)), summary.problems[0])
                self.assertEqual((summary.files, summary.added), (2, 2))
                stored = {path for _, path, _ in self.sources()}
                self.assertTrue({good, good_pack} <= stored)
                self.assertNotIn(os.path.join(folder, name), stored)

    def test_an_unreadable_archive(self):
        missing = os.path.join(self.folder, "gone.zip")
        summary = self.fill(missing)
        self.assertEqual(str(summary.problems[0]),
                         missing + ": cannot be read: No such file or directory")


class FakeClock:
    def __init__(self, now: float = 100.0):
        self.now = now

    def __call__(self) -> float:
        return self.now


def screen(written: str) -> list:
    """What a terminal shows of the text: each carriage return starts over on its line."""
    lines = []
    for line in written.split("\n"):
        shown = ""
        for part in line.split("\r"):
            shown = part + shown[len(part):]
        lines.append(shown.rstrip())
    return lines


class ProgressLine(unittest.TestCase):
    def setUp(self):
        self.clock, self.stream = FakeClock(), io.StringIO()
        self.progress = catalog_progress.Progress(self.stream, 1000, self.clock, every=0.25,
                                                  width=60)

    def test_drawn_in_place_a_few_times_a_second_once_the_import_has_run_a_while(self):
        self.progress.update(1, 1, 10)
        self.assertEqual(self.stream.getvalue(), "")  # a short import shows nothing
        self.clock.now += 2
        self.progress.update(1200, 1000, 400)
        self.clock.now += 0.1
        self.progress.update(1300, 1100, 450)  # too soon: not drawn
        self.assertEqual(screen(self.stream.getvalue()),
                         ["1200 INF files read, 500 packages/s, about 0:03 left"])
        self.clock.now += 0.15
        self.progress.update(3, 2, 0)
        self.assertEqual(screen(self.stream.getvalue()),
                         ["3 INF files read, 1 packages/s, time left not known yet"])
        self.assertNotIn("\n", self.stream.getvalue())

    def test_clear_leaves_an_empty_line_for_what_comes_next(self):
        self.progress.clear()
        self.assertEqual(self.stream.getvalue(), "")
        self.clock.now += 1
        self.progress.update(5, 5, 500)
        self.progress.clear()
        self.stream.write("skipped x.inf\n")
        self.assertEqual(screen(self.stream.getvalue()), ["skipped x.inf", ""])

    def test_time_left_and_width(self):
        cases = [((10, 250, 1000), "about 0:30 left"),
                 ((3600, 100, 1000), "about 9:00:00 left"),
                 ((5, 1000, 1000), "about 0:00 left"),
                 ((5, 2000, 1000), "about 0:00 left"),  # files grew meanwhile
                 ((0, 0, 1000), "time left not known yet")]
        for (seconds, done, total), expected in cases:
            with self.subTest(seconds=seconds, done=done):
                self.progress.total = total
                self.assertTrue(self.progress.text(7, 7, done, seconds).endswith(expected))
        narrow = catalog_progress.Progress(self.stream, 10, self.clock, width=20)
        self.clock.now += 1
        narrow.update(123456, 1, 1)
        self.assertEqual(screen(self.stream.getvalue()), ["123456 INF files rea"])


class TerminalStream(io.StringIO):
    def isatty(self) -> bool:
        return True


class CommandLine(Scratch):
    def run_cli(self, stderr, *argv, stdout=None) -> tuple:
        out = stdout or io.StringIO()
        clock = mock.Mock(side_effect=lambda: next(ticks))
        ticks = iter(range(0, 10 ** 6))  # a second a look: every file draws the line
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(stderr), \
                mock.patch.object(catalog_progress, "time", mock.Mock(monotonic=clock)):
            status = catalog_command.main(list(argv))
        return status, out.getvalue(), stderr.getvalue()

    def make_sources(self) -> list:
        self.write("in/a.inf", inf("A"))
        self.write("in/b.zip", zip_bytes({"x.inf": inf("B"), "y.inf": b"junk"}))
        self.write("in/c.cab", cab_bytes())
        return [os.path.join(self.folder, "in"), os.path.join(self.folder, "none.txt")]

    def expected_lines(self, db: str) -> list:
        b_zip = os.path.join(self.folder, "in", "b.zip")
        return ["skipped %s \u203a y.inf:1: text before the first section" % b_zip,
                "skipped %s: not a folder, nor an .inf, .zip or .cab file" %
                os.path.join(self.folder, "none.txt"),
                "Driver catalog %s: 5 INF files: 4 packages added, 0 replaced, 0 repeated in "
                "this import, 2 skipped; 8 model lines;" % db]

    def test_progress_only_on_a_terminal_and_without_quiet(self):
        cases = [("terminal", TerminalStream(), [], True),
                 ("terminal, quiet", TerminalStream(), ["--quiet"], False),
                 ("not a terminal", io.StringIO(), [], False)]
        for what, stderr, options, progress in cases:
            with self.subTest(what):
                db = os.path.join(self.folder, what + ".sqlite")
                status, out, err = self.run_cli(stderr, "import", "--db", db, *options,
                                                *self.make_sources())
                self.assertEqual(status, 1)
                lines = out.splitlines()
                self.assertEqual(lines[:2], self.expected_lines(db)[:2])
                self.assertTrue(lines[2].startswith(self.expected_lines(db)[2]), lines[2])
                self.assertEqual(len(lines), 3)
                self.assertEqual("INF files read" in err, progress)
                self.assertEqual(screen(err), [""])  # cleared, nothing left behind

    def test_skipped_lines_start_clean_on_a_terminal_shared_with_the_progress(self):
        terminal = TerminalStream()
        db = os.path.join(self.folder, "c.sqlite")
        status, _, written = self.run_cli(terminal, "import", "--db", db,
                                          *self.make_sources(), stdout=terminal)
        self.assertEqual(status, 1)
        self.assertIn("INF files read", written)
        shown = screen(written)
        self.assertEqual(shown[:2], self.expected_lines(db)[:2])
        self.assertTrue(shown[2].startswith(self.expected_lines(db)[2]))
        self.assertEqual(shown[3:], [""])

    def test_file_names_that_are_not_utf8_are_stored_and_printed_escaped(self):
        folder = os.path.join(self.folder, "in")
        os.makedirs(folder)
        for name, data in ((b"\xff-good.inf", inf("Odd")), (b"\xfe-bad.inf", b"junk")):
            with open(os.path.join(os.fsencode(folder), name), "wb") as handle:
                handle.write(data)  # SQLite and a strict stdout refused these names before
        db = os.path.join(self.folder, "odd.sqlite")
        status, out, _ = self.run_cli(io.StringIO(), "import", "--db", db, folder)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines()[0], "skipped %s/\\xfe-bad.inf:1: text before the "
                                              "first section" % folder)
        conn = sqlite3.connect(db)
        self.addCleanup(conn.close)
        self.assertEqual(conn.execute("SELECT inf_name, path FROM catalog_packages").fetchall(),
                         [("\\xff-good.inf", folder + "/\\xff-good.inf")])


if __name__ == "__main__":
    unittest.main()
