"""What decoding reads of a scan is bounded far past what a computer sends, so that a scan of
tiny lines or fields cannot take many times its size in memory; what is past a bound is
counted, shown, and kept in the posted fields."""

import re
import tracemalloc
import unittest

from hypothesis import given, settings, strategies as st

from quillborne_service.decoding import portable_fields
from quillborne_service.decoding import fields as scan_fields
from quillborne_service.decoding import layouts as scan_layouts
from quillborne_service.decoding.layouts import MOST

from scan_samples import client_base64, portable_values, posted


class Lines(unittest.TestCase):
    def test_one_at_a_time_as_split_gives_them(self):
        for text in ["", "a", "\r\n", "a\r\nb", "a\r\n\r\nb\r\n", "a\rb\nc", "\r\r\n\n"]:
            with self.subTest(text=text):
                self.assertEqual(list(scan_layouts.lines(text)), text.split("\r\n"))


class Bounds(unittest.TestCase):
    def test_each_kind_of_line_up_to_its_bound_and_the_rest_counted(self):
        over = 7
        main = "\r\n".join(["k%d=v" % n for n in range(MOST["computer"] + over)]
                           + ["driver_%d=d" % n for n in range(1, MOST["devices"] + over + 1)]
                           + ["?"] * (MOST["unparsed"] + over))
        read = scan_layouts.parse_report(main)
        self.assertEqual([len(read[k]) for k in ("computer", "devices", "unparsed")],
                         [MOST["computer"], MOST["devices"], MOST["unparsed"]])
        self.assertEqual(read["left_out"], {"computer": over, "devices": over, "unparsed": over})
        self.assertEqual(read["devices"][-1]["number"], MOST["devices"])
        self.assertNotIn("left_out", scan_layouts.parse_report("bios=B\r\ndriver_1=x"))

    def test_processes_and_setup_log_lines(self):
        records = "".join("\r\n%d,a.exe,1,C:\\a.exe,1,00,1--VERSION--" % n
                          for n in range(MOST["processes"] + 3))
        processes, left_out = scan_layouts.read_processes(records)
        self.assertEqual((len(processes), left_out), (MOST["processes"], 3))
        log, left_out = portable_fields.read_setup_log("\r\nline" * (MOST["setup_log_lines"] + 2))
        self.assertEqual((len(log), left_out), (MOST["setup_log_lines"], 2))

    def test_a_decoded_scan_says_what_was_left_out(self):
        report = "".join("\r\ndriver_%d=d[;]1" % n for n in range(1, MOST["devices"] + 3))
        proc = "\r\n1,a,1,b,1,c,1" * (MOST["processes"] + 1)
        decoded = scan_fields.decode_scan(posted(portable_values(
            drivers=client_base64(report), proc=client_base64(proc))))
        self.assertEqual(decoded["left_out"], {"devices": 2, "processes": 1})
        self.assertEqual(decoded["errors"], {})

    def test_a_device_of_many_fields_keeps_the_rest_whole_in_its_last(self):
        fields = ["f%d" % n for n in range(40)]
        [device] = scan_layouts.parse_report("driver_1=" + "[;]".join(fields))["devices"]
        self.assertEqual(len(device["fields"]), scan_layouts.MOST_DEVICE_FIELDS)
        self.assertEqual("[;]".join(device["fields"]), "[;]".join(fields))


def every_split_then_pick(text: str) -> list:
    """The rule written plainly, every split made first (fine for a short record)."""
    splits = []
    for comma in [i for i, c in enumerate(text) if c == ","]:
        memory = re.compile(r"([0-9]*),").match(text, comma + 1)
        if memory:
            splits.append([text[:comma], memory.group(1), text[memory.end():]])
    for name, memory, path in splits:
        if name and path.rsplit("\\", 1)[-1].lower() == name.lower():
            return [name, memory, path]
    return splits[0] if splits else [text, "", ""]


class ProcessRecords(unittest.TestCase):
    @settings(max_examples=500, deadline=None, database=None)  # writes no example files
    @given(st.text(alphabet="ab1,\\A.", max_size=16))
    def test_the_same_split_as_the_rule_written_plainly(self, text):
        self.assertEqual(scan_layouts._split_name_memory_path(text), every_split_then_pick(text))

    def test_a_record_of_thousands_of_commas_costs_no_more_than_its_length(self):
        # Each split of "name,memory,path" was once a copy of the record: memory the square of
        # its length.
        record = "1," + "," * 5000 + "1,m,1"
        tracemalloc.start()
        try:
            fields = scan_layouts.parse_process(record)["fields"]
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        self.assertEqual(fields, ["1", "", "", "," * 4997, "1", "m", "1"])
        self.assertLess(peak, 20 * len(record))

    def test_the_split_whose_path_ends_in_the_name_still_wins(self):
        cases = [("a,b.exe,12,C:\\x,y\\a,b.exe", ["a,b.exe", "12", "C:\\x,y\\a,b.exe"]),
                 ("n,1,p", ["n", "1", "p"]), ("N.EXE,,c:\\n.exe", ["N.EXE", "", "c:\\n.exe"]),
                 ("a,1,b,2,c\\a,1,b", ["a,1,b", "2", "c\\a,1,b"]),
                 ("x,2,3,x", ["x", "2", "3,x"]), ("no commas", ["no commas", "", ""])]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(scan_layouts._split_name_memory_path(text), want)


if __name__ == "__main__":
    unittest.main()
