"""The report's reading of a scan: driver dates and ages, problem codes, one device shape for
both editions, the counts and the order of the classes."""

import datetime
import unittest

from quillborne_service.decoding import fields as scan_fields
from quillborne_service.scans import device_problems
from quillborne_service.scans import report as scan_report

from report_samples import FIRST, SCRIPT_NAME, Sample, main_scan, portable_scan

DAY = datetime.date(2026, 12, 12)


class DriverDates(unittest.TestCase):
    def test_dates_as_drivers_state_them(self):
        cases = [
            ("1-15-2024", datetime.date(2024, 1, 15)),
            ("01-05-2019", datetime.date(2019, 1, 5)),
            ("6/21/2006", datetime.date(2006, 6, 21)),
            ("2024-01-15", datetime.date(2024, 1, 15)),
            (" 3-11-2016 ", datetime.date(2016, 3, 11)),
            ("2-29-2024", datetime.date(2024, 2, 29)),
            # no real date: no age
            ("2-29-2023", None), ("13-1-2020", None), ("0-10-2020", None), ("1-15-24", None),
            ("15-1-2024x", None), ("", None), ("yesterday", None), ("1-15-2024-1", None),
            ("\u0661-1-2024", None),
        ]
        for text, want in cases:
            with self.subTest(text):
                self.assertEqual(scan_report.parse_driver_date(text), want)

    def test_old_from_exactly_five_years_on(self):
        cases = [
            # (driver date, day of the scan, old?)
            ("12-12-2021", DAY, True),
            ("12-13-2021", DAY, False),
            ("12-12-2026", DAY, False),
            ("1-1-2030", DAY, False),  # dated after the scan
            ("6-21-2006", DAY, True),
            # 29 February: five years later is 1 March
            ("2-29-2020", datetime.date(2025, 2, 28), False),
            ("2-29-2020", datetime.date(2025, 3, 1), True),
            # any year the calendar has: five years on is past its end, never old
            ("1-1-9995", DAY, False), ("12-31-9999", DAY, False), ("2-29-9996", DAY, False),
            ("1-1-0001", DAY, True),
        ]
        for date, day, old in cases:
            with self.subTest(date=date, day=day):
                d = scan_report.make_device(
                    "main", {"number": 1, "fields": ["n", "1", "p", date]},
                    scan_fields.DEVICE_FIELDS, day)
                self.assertEqual(d.old, old)
                self.assertEqual(d.age_days, (day - scan_report.parse_driver_date(date)).days)

    def test_age_text(self):
        cases = [(0, "0 days"), (1, "1 day"), (59, "59 days"), (60, "2 months"),
                 (400, "13 months"), (729, "24 months"), (730, "2 years"), (1825, "5 years"),
                 (3929, "10 years"), (-3, "dated after the scan")]
        for days, want in cases:
            with self.subTest(days):
                self.assertEqual(scan_report.age_text(days), want)


class ProblemCodes(unittest.TestCase):
    def test_codes_and_their_meaning(self):
        cases = [
            ("0", False, ""), ("", False, ""), (" 0 ", False, ""),
            ("28", True, "The drivers for this device are not installed."),
            ("22", True, "This device is disabled."),
            (" 43", True, "Windows has stopped this device because it has reported problems."),
            ("99", True, "A problem code the service does not know."),
            ("-1", True, "An unreadable problem code."),
            ("x", True, "An unreadable problem code."),
            ("\u00b2", True, "An unreadable problem code."),
            # more digits than Python turns into a number
            ("9" * 5000, True, "A problem code the service does not know."),
            ("0" * 4301 + "28", True, "A problem code the service does not know."),
        ]
        for code, problem, meaning in cases:
            with self.subTest(code):
                self.assertEqual(device_problems.has_problem(code), problem)
                self.assertEqual(device_problems.problem_meaning(code), meaning)

    def test_the_table_covers_every_code_from_1_to_57(self):
        self.assertEqual(sorted(device_problems.MEANINGS), list(range(1, 58)))


def devices_of(fields: dict) -> list:
    return scan_report.devices(scan_fields.decode_scan(fields), DAY)


class BothEditions(unittest.TestCase):
    def test_the_same_devices_read_the_same_from_either_edition(self):
        main = devices_of(main_scan(FIRST, "HW"))
        portable = devices_of(portable_scan(FIRST, "HW"))
        self.assertEqual(len(main), len(FIRST))
        for m, p, sample in zip(main, portable, FIRST):
            with self.subTest(sample.name):
                self.assertEqual(m.instance_id, sample.instance)
                self.assertEqual(p.instance_id, "")  # the portable edition sends none
                for d in (m, p):
                    self.assertEqual(
                        (d.name, d.class_name, d.version, d.provider, d.date_text, d.inf,
                         d.driver_key, d.hardware_ids, d.compatible_ids, d.problem_code),
                        (sample.name, sample.class_name, sample.version, sample.provider,
                         sample.date, sample.inf, sample.key, list(sample.hwids),
                         list(sample.compat), sample.problem))

    def test_a_device_line_short_of_fields_still_reads(self):
        decoded = {"edition": "main", "device_fields": scan_fields.DEVICE_FIELDS,
                   "devices": [{"number": 7, "fields": ["Only a name"]}]}
        [d] = scan_report.devices(decoded, DAY)
        self.assertEqual((d.number, d.name, d.version, d.problem, d.has_driver, d.age_days),
                         (7, "Only a name", "", False, False, None))

    def test_a_driver_is_any_value_its_driver_key_gives(self):
        cases = [
            # (version, provider, date, INF, has a driver?)
            ("1.0", "", "", "", True), ("", "Acme", "", "", True),
            ("", "", "12-13-2026", "", True),  # seen under Wine: a date alone
            ("", "", "", "winehid.inf", True), ("", "", "", "", False), (" ", "\t", " ", "", False),
        ]
        for version, provider, date, inf, driven in cases:
            with self.subTest((version, provider, date, inf)):
                d = scan_report.make_device(
                    "main", {"number": 1, "fields": ["n", version, provider, date, "i", "", "c",
                                                     inf]}, scan_fields.DEVICE_FIELDS, DAY)
                self.assertEqual(d.has_driver, driven)

    def test_a_scan_that_did_not_decode_has_no_devices(self):
        self.assertEqual(scan_report.devices({"edition": "main", "errors": {"scan": "x"}}, DAY),
                         [])

    def test_driver_key_of_a_portable_device_path(self):
        cases = [
            ({"DeviceID": "PCI\\A,", "DevicePath": "PCI\\A,\\{k}\\0001"}, "{k}\\0001"),
            ({"DeviceID": "PCI\\A,", "DevicePath": "PCI\\A,\\"}, ""),
            ({"DeviceID": "", "DevicePath": "\\{k}\\0002"}, "{k}\\0002"),
            ({"DeviceID": "PCI\\A,", "DevicePath": "OTHER\\{k}"}, ""),
        ]
        for fields, key in cases:
            with self.subTest(fields["DevicePath"]):
                self.assertEqual(scan_report._driver_key("portable", fields), key)


class CountsAndGroups(unittest.TestCase):
    def test_counts_at_a_glance(self):
        devices = devices_of(main_scan(FIRST, "HW"))
        self.assertEqual(scan_report.counts(devices, [{}, {}, {}]), {
            "devices": 8, "with_driver": 7, "without_driver": 1, "problem": 3, "old": 5,
            "processes": 3})

    def test_classes_with_a_problem_first_and_in_each_the_troubled_devices_first(self):
        samples = [
            Sample("Zeta", "Net", "1", inf="a.inf"), Sample("alpha", "Net", "1", inf="a.inf"),
            Sample("Bare", "Net"), Sample("Broken", "Net", "1", inf="a.inf", problem="10"),
            Sample("Disk", "DiskDrive", "1", inf="d.inf"),
            Sample("Lost", "", problem="28"), Sample("Plain", ""),
            Sample("Cam", "Camera", "1", inf="c.inf", problem="22"),
            Sample("Audio", "  ", "1", inf="x.inf"),
        ]
        groups = scan_report.class_groups(devices_of(main_scan(samples, "HW")))
        self.assertEqual([(g.name, [d.name for d in g.devices], g.problems) for g in groups], [
            ("Camera", ["Cam"], 1),
            ("Net", ["Broken", "Bare", "alpha", "Zeta"], 1),
            ("(no class)", ["Lost", "Plain", "Audio"], 1),
            ("DiskDrive", ["Disk"], 0),
        ])

    def test_the_device_named_with_markup_keeps_its_name(self):
        [d] = [d for d in devices_of(portable_scan(FIRST, "HW")) if d.problem_code == "28"]
        self.assertEqual(d.name, SCRIPT_NAME)
        self.assertFalse(d.has_driver)


class Arrival(unittest.TestCase):
    def test_received_time_as_read(self):
        cases = [("2026-12-12T03:54:15.123+00:00", "2026-12-12 03:54:15 UTC"),
                 ("2026-12-12T05:54:15+02:00", "2026-12-12 05:54:15 +0200"),
                 ("not a time", "not a time")]
        for stored, shown in cases:
            with self.subTest(stored):
                self.assertEqual(scan_report.received_text(stored), shown)


if __name__ == "__main__":
    unittest.main()
