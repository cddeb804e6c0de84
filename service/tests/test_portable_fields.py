import unittest

from quillborne_service.decoding import fields as scan_fields
from quillborne_service.decoding import layouts as scan_layouts

from scan_samples import (PORTABLE_COMPUTER, PORTABLE_HWID, PORTABLE_PROC,
                          PORTABLE_REPORT, PORTABLE_SETUP_TAIL, client_base64, portable_values,
                          posted)


class DecodePortableScan(unittest.TestCase):
    def test_every_field_decoded(self):
        d = scan_fields.decode_scan(posted(portable_values(password="p\"w&")))
        self.assertEqual(d["errors"], {})
        self.assertEqual(d["edition"], "portable")
        self.assertEqual([d[k] for k in ("version", "portable", "action", "email", "password")],
                         ["4.2.5.001", "1", "1", "ann@example.com", "p\"w&"])
        self.assertEqual(d["report"], PORTABLE_REPORT)
        self.assertEqual(d["computer"], PORTABLE_COMPUTER)
        self.assertEqual(d["unparsed"], [])
        self.assertEqual(d["device_fields"], scan_layouts.PORTABLE_DEVICE_FIELDS)
        first, second = d["devices"]
        self.assertEqual((first["number"], second["number"]), (1, 2))
        self.assertTrue(first["complete"] and second["complete"])
        # A byte above 127 comes back as the character the client had.
        self.assertEqual(first["fields"][0], "Intel(R) Ethernet Connection \u00e9")
        self.assertEqual(first["fields"][4:6], [
            "PCI\\VEN_8086&DEV_15B8,",
            "PCI\\VEN_8086&DEV_15B8,\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0001"])
        self.assertEqual(first["fields"][8:], [
            "PCI\\VEN_8086&DEV_15B8,PCI\\VEN_8086,", "PCI\\CC_0200,", "PCI\\VEN_8086&DEV_15B8",
            "0"])
        self.assertEqual(second["fields"], ["Unknown Device", "", "", "", "ROOT\\X,",
                                            "ROOT\\X,\\", "", "", "ROOT\\X,", "", "", "28"])
        self.assertEqual(d["hwid"], PORTABLE_HWID)
        self.assertEqual(d["setup_api_log"], PORTABLE_SETUP_TAIL)
        self.assertEqual(d["setup_log_lines"], [
            ">>>  [Device Install - PCI\\VEN_8086&DEV_15B8]", "",
            "<<<  Section end 2024/01/01 10:00:00.000"])
        self.assertEqual(d["proc"], PORTABLE_PROC)
        self.assertEqual([p["fields"] for p in d["processes"]], [
            ["0", "System Idle Process", "", "", "", "", "0"],
            ["1234", "note,pad.exe", "10485760", "C:\\Tools\\a,b\\note,pad.exe", "37",
             "0123456789ABCDEF0123456789ABCDEF", "204800"],
            ["2000", "", "", "", "", "", "0"]])
        self.assertEqual(d["processes"][1]["version"], ["Co", "Note", "1.0", "1.0.0.1"])

    def test_client_messages_and_empty_lists_come_through(self):
        d = scan_fields.decode_scan(posted(portable_values(
            setup_api_log=client_base64("Could not find log file"), proc="")))
        self.assertEqual(d["errors"], {})
        self.assertEqual(d["setup_log_lines"], ["Could not find log file"])
        self.assertEqual(d["processes"], [])

    def test_a_field_that_is_not_base64_is_an_error_of_that_field_only(self):
        cases = [
            ("drivers", "not*base64", "'*' at position 3"),
            ("hwid", "MEEtMUI", "7 letters"),          # a group cut short
            ("proc", "QUJD\r\nRUZH", "'\\r' at position 4"),  # a line break inside
            ("setup_api_log", "QQ==QUJD", "8 letters"),  # padding before the end
            ("hwid", "Q===", "4 letters"),  # three padding letters
            ("hwid", "QU=J", "4 letters"),  # padding inside the last group
            ("hwid", "QUJDQ===", "8 letters"),
            ("drivers", "\u00e9\u00e9\u00e9\u00e9", "'\u00e9' at position 0"),
        ]
        for field, bad, why in cases:
            with self.subTest(field=field, value=bad):
                fields = posted(portable_values())
                fields[field] = bad + "\r\n"
                d = scan_fields.decode_scan(fields)
                self.assertEqual(list(d["errors"]), [field])
                self.assertIn("not valid Base64", d["errors"][field])
                self.assertIn(why, d["errors"][field])
                key = {"drivers": "report"}.get(field, field)
                self.assertNotIn(key, d)
                # Everything else still decoded.
                self.assertEqual(d["email"], "ann@example.com")
                expected_devices = 0 if field == "drivers" else 2
                self.assertEqual(len(d["devices"]), expected_devices)
                self.assertEqual(len(d["processes"]), 0 if field == "proc" else 3)


class Edition(unittest.TestCase):
    def test_version_decides_then_the_main_editions_length_diagnostic(self):
        # Both editions post portable=1, so that field cannot tell them apart.
        cases = [("6.0", "QUJD", "main"), ("6.0.001", "", "main"),
                 ("4.2.5.001", "driverlength=1=2", "portable"),
                 ("", "driverlength=10=20\r\n", "main"), ("", "QUJD\r\n", "portable")]
        for version, setup_api_log, expected in cases:
            with self.subTest(version=version, setup_api_log=setup_api_log):
                fields = {"version": version, "portable": "1", "setup_api_log": setup_api_log}
                self.assertEqual(scan_fields.edition(fields), expected)


class ProcessRecords(unittest.TestCase):
    def test_name_memory_and_path_split_where_commas_could_mislead(self):
        cases = [
            # Main edition: memory and modules are the constant 1.
            ("4,a.exe,1,C:\\a,b\\a.exe,1,00FF,1234",
             ["4", "a.exe", "1", "C:\\a,b\\a.exe", "1", "00FF", "1234"]),
            # A name holding ",1," before a path that ends in that name.
            ("12,a,1,b.exe,5000,C:\\x\\a,1,b.exe,3,AB,10",
             ["12", "a,1,b.exe", "5000", "C:\\x\\a,1,b.exe", "3", "AB", "10"]),
            # The name and path calls failed; the "unknown" texts stay.
            ("8,unknown,1234,unknown,2,,0", ["8", "unknown", "1234", "unknown", "2", "", "0"]),
            ("4,System,,,,,0", ["4", "System", "", "", "", "", "0"]),
        ]
        for record, fields in cases:
            with self.subTest(record=record):
                parsed = scan_layouts.parse_process(record + "--VERSION--======")
                self.assertEqual(parsed["fields"], fields)
                self.assertEqual(parsed["version"], ["", "", "", ""])

    def test_odd_device_numbers_are_kept_as_text_not_fatal(self):
        report = "\r\ndriver_\u00b2=x[;]y\r\ndriver_3=a\r\n\r\nbios=B\r\nNotAKey=1"
        parsed = scan_layouts.parse_report(report, scan_layouts.PORTABLE_DEVICE_FIELDS,
                                           devices_first=True)
        self.assertEqual([d["number"] for d in parsed["devices"]], [3])
        self.assertFalse(parsed["devices"][0]["complete"])
        self.assertEqual(parsed["computer"], [["bios", "B"]])
        self.assertEqual(parsed["unparsed"], ["driver_\u00b2=x[;]y", "NotAKey=1"])

    def test_a_device_number_of_thousands_of_digits_is_kept_as_text(self):
        huge = "driver_" + "7" * 5000 + "=x[;]y"
        portable = scan_layouts.parse_report("\r\n%s\r\ndriver_2=a\r\n\r\nbios=B" % huge,
                                             scan_layouts.PORTABLE_DEVICE_FIELDS,
                                             devices_first=True)
        self.assertEqual(([d["number"] for d in portable["devices"]], portable["unparsed"]),
                         ([2], [huge]))
        main = scan_layouts.parse_report("driver_1=a\r\n" + huge)
        self.assertEqual(([d["number"] for d in main["devices"]], main["unparsed"]), ([1], [huge]))


if __name__ == "__main__":
    unittest.main()
