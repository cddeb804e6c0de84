"""What changed between two scans: devices are known again by their hardware id, whichever
edition sent them; alike devices are paired by instance id, then by driver key."""

import dataclasses
import datetime
import unittest

from quillborne_service.decoding import fields as scan_fields
from quillborne_service.scans import changes as scan_changes
from quillborne_service.scans import report as scan_report

from report_samples import (FIRST, SCRIPT_NAME, Sample, changed_devices, main_scan,
                            portable_scan)

DAY = datetime.date(2026, 12, 12)


def devices_of(fields: dict) -> list:
    return scan_report.devices(scan_fields.decode_scan(fields), DAY)


def summary(changes) -> dict:
    """Names added and removed; for each changed driver its name and (field, before, after)."""
    return {"added": [d.name for d in changes.added],
            "removed": [d.name for d in changes.removed],
            "changed": [(c.after.name, c.fields) for c in changes.changed]}


def compare(before: list, after: list, before_edition=main_scan, after_edition=main_scan):
    return scan_changes.compare(devices_of(before_edition(before, "HW")),
                                devices_of(after_edition(after, "HW")))


HUB = Sample("Hub", "USB", "1.0", "MS", "1-1-2020", "USB\\HUB\\1", "{u}\\0001", "usb.inf",
             ("USB\\HUB",))


class Compare(unittest.TestCase):
    def test_the_same_scan_twice_has_no_changes(self):
        for edition in (main_scan, portable_scan):
            with self.subTest(edition.__name__):
                changes = compare(FIRST, FIRST, edition, edition)
                self.assertFalse(changes.any)

    def test_added_removed_and_changed_in_either_edition_or_across_them(self):
        want = {"added": ["Office Printer"], "removed": [SCRIPT_NAME],
                "changed": [("Intel(R) Ethernet Connection", [
                    ("Version", "12.15.22.6", "12.19.1.37"), ("Date", "3-11-2016", "5-2-2024"),
                    ("Provider", "Intel", "Intel Corp")])]}
        for before, after in [(main_scan, main_scan), (portable_scan, portable_scan),
                              (main_scan, portable_scan), (portable_scan, main_scan)]:
            with self.subTest(before=before.__name__, after=after.__name__):
                self.assertEqual(summary(compare(FIRST, changed_devices(FIRST), before, after)),
                                 want)

    def test_alike_devices_are_paired_by_instance_then_driver_key_then_order(self):
        a = dataclasses.replace(HUB, instance="USB\\HUB\\1", key="{u}\\0001")
        b = dataclasses.replace(HUB, instance="USB\\HUB\\2", key="{u}\\0002", version="2.0")
        moved = dataclasses.replace(b, instance="USB\\HUB\\9")  # same driver key, other port
        cases = [
            # (before, after, changed versions): a listed after b must still pair a with a
            # the driver keys swapped: the instance ids still tell which is which
            ("by instance id", [a, b], [dataclasses.replace(b, key=a.key),
                                        dataclasses.replace(a, key=b.key)], []),
            ("by driver key", [a, b], [moved, a], []),
            ("in order", [dataclasses.replace(a, instance="", key=""),
                          dataclasses.replace(b, instance="", key="")],
             [dataclasses.replace(b, instance="", key=""),
              dataclasses.replace(a, instance="", key="")],
             [("Hub", [("Version", "1.0", "2.0")]), ("Hub", [("Version", "2.0", "1.0")])]),
        ]
        for what, before, after, changed in cases:
            with self.subTest(what):
                got = summary(compare(before, after))
                self.assertEqual(got, {"added": [], "removed": [], "changed": changed})

    def test_a_third_alike_device_is_added_and_one_of_two_removed(self):
        second = dataclasses.replace(HUB, instance="USB\\HUB\\2", key="{u}\\0002")
        third = dataclasses.replace(HUB, instance="USB\\HUB\\3", key="{u}\\0003")
        changes = compare([HUB, second], [HUB, second, third])
        self.assertEqual([d.instance_id for d in changes.added], ["USB\\HUB\\3"])
        changes = compare([HUB, second, third], [third, HUB])
        self.assertEqual([d.instance_id for d in changes.removed], ["USB\\HUB\\2"])

    def test_a_device_that_gains_its_first_driver_has_changed_not_come_and_gone(self):
        bare = Sample("Card reader", "", instance="USB\\CR\\1", hwids=("USB\\CR",), problem="28")
        driven = dataclasses.replace(bare, class_name="SDHost", version="10.0", provider="RS",
                                     date="2-2-2022", key="{s}\\0000", inf="oem9.inf",
                                     problem="0")
        self.assertEqual(summary(compare([bare], [driven])), {
            "added": [], "removed": [], "changed": [("Card reader", [
                ("Version", "", "10.0"), ("Date", "", "2-2-2022"), ("Provider", "", "RS")])]})

    def test_hardware_ids_match_whatever_their_case_and_a_device_without_one_by_name(self):
        upper = dataclasses.replace(HUB, hwids=("USB\\VID_AB&PID_CD",))
        lower = dataclasses.replace(HUB, hwids=("usb\\vid_ab&pid_cd",), instance="")
        nameless = Sample("Legacy port", "Ports", "1", instance="ROOT\\LP\\0")
        renamed = dataclasses.replace(nameless, name="Legacy port (COM1)")
        self.assertFalse(compare([upper, nameless], [lower, nameless]).any)
        self.assertEqual(summary(compare([nameless], [renamed])),
                         {"added": ["Legacy port (COM1)"], "removed": ["Legacy port"],
                          "changed": []})

    def test_only_version_date_and_provider_count_as_driver_changes(self):
        other = dataclasses.replace(HUB, name="Hub renamed", inf="other.inf", problem="22",
                                    key="{u}\\0099", version=" 1.0 ")
        self.assertFalse(compare([HUB], [other]).any)


if __name__ == "__main__":
    unittest.main()
