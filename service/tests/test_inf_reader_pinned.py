"""What the INF reader and the catalog's write path make of fixed files, pinned whole, as a
change that makes importing quicker must leave it: every field of each InfPackage (warnings
included) or InfProblem, with its types (a tuple stays a tuple, a dict keeps its order), and
the rows written for them.

The files: Microsoft's public driver samples (driver_samples/, the corpus the team shares as
../shared/corpus/driver-samples), the sample catalog (catalog_samples/), and INF texts made
from a fixed seed so that the reader takes its rarer paths too: quotes, doubled quotes,
comments, continued lines, %tokens%, %%, line ends of each kind, the three encodings.

After a change meant to alter what is read, write the files again with
    QB_WRITE_PINNED=1 /usr/bin/python3 -m unittest test_inf_reader_pinned
and read the difference before committing it.
"""

import dataclasses
import datetime
import json
import os
import random
import sqlite3
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.catalog import store as catalog_store
from quillborne_service.inf.reader import read_inf
from catalog_scan import make_catalog_tables

PINNED = os.path.join(HERE, "pinned")
FOLDERS = {"driver_samples": os.path.join(HERE, "driver_samples"),
           "catalog_samples": os.path.join(HERE, "..", "catalog_samples")}
DRIVER_SAMPLE_COUNT = 138  # so that a corpus that lost files cannot pass unnoticed
MADE_UP_COUNT = 600

# The columns written today, named so that a column added later does not disturb the pin.
TABLE_COLUMNS = {
    "catalog_packages": "id, digest, md5, inf_name, path, class, class_guid, provider,"
                        " driver_date, driver_version, catalog_file, feature_scores, imported,"
                        " extension_id, components, members",
    "catalog_sections": "id, package_id, entry, name, decoration",
    "catalog_lines": "id, package_id, section_id, description, install_section, hardware_id,"
                     " compatible_ids",
    "catalog_ids": "id_upper, line_id, kind, position, package_id, section_id, description,"
                   " install_section",
}


def as_pinned(value):
    """value as JSON that keeps what JSON alone would lose: tuples, dates, a dict's order,
    which dataclass an object is."""
    if dataclasses.is_dataclass(value):
        return {"class": type(value).__name__,
                "fields": {f.name: as_pinned(getattr(value, f.name))
                           for f in dataclasses.fields(value)}}
    if isinstance(value, datetime.date):
        return {"date": value.isoformat()}
    if isinstance(value, tuple):
        return {"tuple": [as_pinned(v) for v in value]}
    if isinstance(value, list):
        return [as_pinned(v) for v in value]
    if isinstance(value, dict):
        return {"dict": [[as_pinned(k), as_pinned(v)] for k, v in value.items()]}
    if value is None or isinstance(value, (bool, int, str)):
        return value
    raise TypeError("no pinned form for %r" % (value,))


def corpus_files() -> list:
    """(name, bytes) of every INF of the fixed folders, in a stable order."""
    files = []
    for label, folder in FOLDERS.items():
        for name in sorted(os.listdir(folder)):
            if name.lower().endswith(".inf"):
                with open(os.path.join(folder, name), "rb") as handle:
                    files.append(("%s/%s" % (label, name), handle.read()))
    return files


# Pieces of values; {i} in a template is an install section's name.
PIECES = ['"', '""', '"', ";", "\\", "%", "%%", "%S1%", "%s2%", "%Nope%", "%S3", ",", "=",
          " ", "  ", "\t", "A", "x y", "ROOT\\X", "PCI\\VEN_1&DEV_2", "\u00e9", "\u20ac", "[",
          "]", "NTamd64", "NTx86.6.1", "NTamd64.10.0...19041", "nt.5.1", "NTq", "0xFE", "fe",
          "0x1FF", "01/15/2024", "1.2.3.4", "13/40/2024", "{E2F84CE7-8efa-411c-aa69-97454ca4cb57}",
          "Extension", "\x00"]
LINE_ENDS = ["\r\n", "\r\n", "\n", "\r"]
TEMPLATE = [
    "; made up", "[Version]", 'Signature="$Windows NT$"', "Class={v}", "ClassGuid={v}",
    "Provider={v}", "DriverVer={v},{v}", "CatalogFile.NTamd64={v}", "ExtensionId={v}",
    "[Manufacturer]", "{v}=Models,NTamd64,{v}", "{v}", "[Models.NTamd64]",
    "{v}={i},{v},{v}", "{v} = {i} , {v}", "{v}", "[Models.{v}]", "{v}={i},{v}",
    "[{i}]", "FeatureScore={v}", "[{i}.NTamd64]", "FeatureScore = {v}",
    "[{i}.NTamd64.Components]", "AddComponent = {v},,Comp", "AddComponent={v}", "[Comp]",
    "ComponentIds={v},{v}", "[Strings]", "S1={v}", "s2 = {v}", "{v}={v}",
    "[Strings.0407]", "S3={v}", "S1={v}",
]


def made_up_inf(rng: random.Random) -> bytes:
    install = rng.choice(["Inst", "inst", "Inst_1", '"Inst"'])
    lines = []
    for line in TEMPLATE:
        if rng.random() < 0.08:
            continue  # a line left out
        while "{v}" in line:
            value = "".join(rng.choice(PIECES) for _ in range(rng.randrange(0, 4)))
            line = line.replace("{v}", value, 1)
        line = line.replace("{i}", install)
        if rng.random() < 0.1:
            line += " \\"  # continued on the next line
        if rng.random() < 0.1:
            line += " ; a comment"
        lines.append(line)
    text = "".join(line + rng.choice(LINE_ENDS) for line in lines)
    encoding = rng.choice(["cp1252", "cp1252", "utf-8-sig", "utf-16"])
    if encoding == "utf-16":
        return b"\xff\xfe" + text.encode("utf-16-le")
    return text.encode(encoding, errors="replace")


def made_up_files() -> list:
    rng = random.Random(2024)
    return [("made_up/%03d.inf" % number, made_up_inf(rng)) for number in range(MADE_UP_COUNT)]


def read_all(files: list) -> dict:
    pinned = {}
    for name, data in files:
        package, problem = read_inf(data, name)
        pinned[name] = as_pinned(package if problem is None else problem)
    return pinned


def written_rows(files: list) -> dict:
    """The rows write_packages stores for the files' packages, in batches of 50 (each batch's
    ids go on from the last one's), then a few of them again, which replaces them; a seventh
    of them as if found inside an archive."""
    conn = sqlite3.connect(":memory:")
    make_catalog_tables(conn)
    stored = []
    for name, data in files:
        package, _ = read_inf(data, name)
        if package is not None:
            number = len(stored)
            stored.append(types.SimpleNamespace(
                package=package, digest="digest %d" % number, md5="md5 %d" % number,
                path="/drivers/" + name, imported="2026-01-01T00:00:00+00:00",
                members=("pack.zip", name) if number % 7 == 0 else ()))
    for start in range(0, len(stored), 50):
        catalog_store.write_packages(conn, stored[start:start + 50])
    assert catalog_store.write_packages(conn, stored[:10] + stored[-5:]) == 15
    rows = {table: [list(row) for row in conn.execute(
                "SELECT %s FROM %s ORDER BY %s" % (columns, table, columns))]
            for table, columns in TABLE_COLUMNS.items()}
    conn.close()
    return rows


class Pinned(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.corpus = corpus_files()
        cls.made_up = made_up_files()

    def check(self, pinned_name: str, got: dict):
        path = os.path.join(PINNED, pinned_name + ".json")
        if os.environ.get("QB_WRITE_PINNED"):
            with open(path, "w", encoding="utf-8", newline="\n") as handle:
                json.dump(got, handle, indent=1, sort_keys=True)
                handle.write("\n")
        with open(path, encoding="utf-8") as handle:
            pinned = json.load(handle)
        self.assertEqual(sorted(pinned), sorted(got))
        for key in pinned:
            with self.subTest(key):
                self.assertEqual(pinned[key], got[key])

    def test_the_corpus_is_whole(self):
        names = [name for name, _ in self.corpus if name.startswith("driver_samples/")]
        self.assertEqual(len(names), DRIVER_SAMPLE_COUNT)

    def test_corpus_packages(self):
        self.check("inf_packages_corpus", read_all(self.corpus))

    def test_made_up_packages(self):
        got = read_all(self.made_up)
        # The texts must reach the reading of packages, not only its refusals.
        read = [name for name, value in got.items() if value["class"] == "InfPackage"]
        self.assertGreater(len(read), MADE_UP_COUNT // 2)
        self.check("inf_packages_made_up", got)

    def test_rows_written(self):
        self.check("catalog_rows", written_rows(self.corpus + self.made_up))


if __name__ == "__main__":
    unittest.main()
