"""Submission pages of both editions for a made-up computer of N devices, posted as a browser
posts them: each page is written the way its client writes it (the main edition's payloads
enciphered, falling back to the plain report past the cipher's limit as the client does; the
portable edition's in Base64), then its form is read back with the service's own page reader.
"""

import os
import random
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SERVICE = os.path.join(HERE, "..", "service")
sys.path[:0] = [SERVICE, os.path.join(SERVICE, "tests")]

from quillborne_service import page_form  # noqa: E402
from quillborne_service.decoding import pc1  # noqa: E402
from report_samples import Sample, main_report, portable_report  # noqa: E402
from scan_samples import (client_base64, main_page, main_values, portable_page,  # noqa: E402
                          portable_values)

CLASSES = [("Net", "{4d36e972-e325-11ce-bfc1-08002be10318}"),
           ("USB", "{36fc9e60-c465-11cf-8056-444553540000}"),
           ("System", "{4d36e97d-e325-11ce-bfc1-08002be10318}"),
           ("DiskDrive", "{4d36e967-e325-11ce-bfc1-08002be10318}"),
           ("Display", "{4d36e968-e325-11ce-bfc1-08002be10318}"),
           ("HIDClass", "{745a17a0-74d3-11d0-b6fe-00a0c90f57da}"),
           ("MEDIA", "{4d36e96c-e325-11ce-bfc1-08002be10318}")]
PROVIDERS = ["Microsoft", "Intel", "Realtek", "Generic", "Acme Devices Inc."]


def devices(count: int, variant: int) -> list:
    """`count` devices of assorted classes; about one in thirty has a problem, one in fifty no
    driver."""
    rng = random.Random(variant)
    found = []
    for n in range(count):
        class_name, guid = CLASSES[n % len(CLASSES)]
        vendor, device = rng.randrange(0x10000), rng.randrange(0x10000)
        hwid = "PCI\\VEN_%04X&DEV_%04X" % (vendor, device)
        has_driver = rng.random() > 0.02
        found.append(Sample(
            name="%s device %d" % (class_name, n), class_name=class_name,
            version="10.0.%d.%d" % (rng.randrange(10000, 23000), rng.randrange(1000)),
            provider=rng.choice(PROVIDERS) if has_driver else "",
            date="%d-%d-%d" % (rng.randint(1, 12), rng.randint(1, 28), rng.randint(2006, 2024))
            if has_driver else "",
            instance="%s\\3&%08X&0&%02X" % (hwid, rng.randrange(2 ** 32), n % 256),
            key="%s\\%04d" % (guid, n) if has_driver else "",
            inf="oem%d.inf" % rng.randrange(200) if has_driver else "",
            hwids=(hwid + "&SUBSYS_%08X" % rng.randrange(2 ** 32), hwid),
            compat=("PCI\\CC_%04X" % rng.randrange(0x10000),),
            problem=rng.choice(["28", "43", "10"]) if rng.random() < 0.03 else "0"))
    return found


def processes(count: int, variant: int) -> str:
    """A process list as both editions write it: CR LF before each record."""
    rng = random.Random(variant)
    records = []
    for n in range(count):
        name = "program%d.exe" % n
        records.append("\r\n%d,%s,%d,C:\\Program Files\\Vendor %d\\%s,%d,%032X,%d--VERSION--"
                       "Vendor %d==Product %d==1.%d==1.%d.0.0"
                       % (4 * n + 4, name, rng.randrange(1, 10 ** 9), n, name,
                          rng.randrange(1, 200), rng.randrange(2 ** 128),
                          rng.randrange(10 ** 4, 10 ** 8), n, n, n % 10, n % 10))
    return "".join(records)


def main_drivers(report: str):
    """The drivers field and its length diagnostic as the main client makes them: enciphered,
    or plain with the cipher text in the diagnostic when the round trip fails (past the cipher's
    limit)."""
    plain = report.encode("cp1252")
    letters = pc1.encrypt(plain)
    diagnostic = "driverlength=%d=%d" % (len(plain), len(letters))
    if len(plain) > pc1.LIMIT:
        return report, diagnostic + "=" + letters
    return letters, diagnostic


def main_edition_page(device_list: list, hwid: str, proc: str) -> bytes:
    drivers, diagnostic = main_drivers(main_report(device_list))
    values = main_values(drivers=drivers, setup_api_log=diagnostic,
                         hwid=pc1.encrypt(hwid.encode("cp1252")),
                         proc=pc1.encrypt(proc.encode("cp1252")), password="pw")
    return main_page(values)


def portable_edition_page(device_list: list, hwid: str, proc: str) -> bytes:
    values = portable_values(drivers=client_base64(portable_report(device_list)),
                             hwid=client_base64(hwid), proc=client_base64(proc))
    return portable_page(values)


def posted(page: bytes):
    """(query, body) of the page's form as a browser posts it."""
    form = page_form.read_form(page)
    query = urllib.parse.urlsplit(form["action"]).query
    body = urllib.parse.urlencode(form["fields"], encoding="latin-1").encode("ascii")
    return query, body


def page_pair(edition: str, count: int, variant: int) -> list:
    """Two scans of one computer, the second after some drivers changed and devices came and
    went: [(query, body), (query, body)]."""
    first = devices(count, variant)
    later = [Sample(**dict(d.__dict__, version=d.version + ".1"))
             if n % 20 == 0 else d for n, d in enumerate(first) if n % 50 != 1]
    later += devices(max(1, count // 50), variant + 1)
    hwid = "%s-%d" % (edition, count)
    make = main_edition_page if edition == "main" else portable_edition_page
    return [posted(make(d, hwid, processes(80, variant))) for d in (first, later)]
