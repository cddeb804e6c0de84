"""The decoded form of fixed scans pinned byte for byte: the JSON text the decoding process
answers and the summary beside it, for both editions, odd layouts, every bound passed, and the
shapes the memory tests post. A change meant to save memory or time must leave them as they
are (the stored scans and the pages read this text). Small scans are pinned whole, large ones
by their length and SHA-256.

After a change meant to alter the decoded form, write the file again with
    QB_WRITE_PINNED=1 /usr/bin/python3 -m unittest test_decoded_pinned
and read the difference before committing it.
"""

import hashlib
import json
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

from quillborne_service.decoding import pc1
from quillborne_service.decoding import scan as scan_decoding
from decode_shapes import (EMPTY_PORTABLE_DEVICE, SHAPES, TINY_PROCESS, b64,
                           stored_fields_text)
from report_samples import FIRST, main_scan, portable_scan
from scan_samples import main_values, portable_values, posted

PINNED = os.path.join(HERE, "pinned", "decoded_scans.json")
WHOLE_UP_TO = 20000  # characters of JSON pinned whole; past it, length and digest
HWID = "0A-1B-2C-3D-4E-5F"
# Every byte a page can post, as the plain report's device fields and the plain fields carry it.
ALL_BYTES = "".join(map(chr, range(1, 256)))
ODD_REPORT = "\r\n".join([
    "bios=B=1", "=no key", "driver_1=a[;]b", "driver_x=not a device", "driver_=nothing",
    "driver_0002=" + "[;]".join("f%d" % n for n in range(20)), "no separator", "",
    "CSName=after the devices", "driver_3=" + ALL_BYTES, "driver_9999999999=ten digits", ""])
ODD_PROCESSES = "".join([
    "\r\n4,a.exe,1,C:\\a,b\\a.exe,1,00FF,1234--VERSION--Co==Prod==1.0==1.0.0",
    "\r\n5,x,y,z,,,,12,C:\\x,y\\x,y,,,,0,,1--VERSION--a==b",
    "\r\n6,no version,1,C:\\n.exe", "\r\n", "\r\n7", "\r\n,,,,,,,,,,,,,,,,--VERSION--====",
    "\r\n8,\u00e9\u20ac.exe,99,C:\\\u00e9\u20ac.exe,1,AB,2--VERSION--" + ALL_BYTES[120:140]])


def enciphered(text: str) -> str:
    return pc1.encrypt(text.encode("cp1252", errors="replace"))


def pairs(fields: dict) -> list:
    return list(fields.items())


def main_fields(report: str, plain: bool = False, **others) -> list:
    diagnostic = "driverlength=1=2" + ("=ab" if plain else "")
    values = {"version": "6.0.001", "setup_api_log": diagnostic,
              "drivers": report if plain else enciphered(report)}
    values.update(others)
    return pairs(values)


def portable_fields(**payloads) -> list:
    values = {"version": "4.2.5.001", "portable": "1"}
    values.update((name, b64(text) + "\r\n") for name, text in payloads.items())
    return pairs(values)


def cases() -> dict:
    """Name -> the stored fields (JSON text of the pairs) of each fixed scan."""
    past_bounds = portable_fields(
        drivers="".join("\r\ndriver_%d=%s" % (n, EMPTY_PORTABLE_DEVICE) for n in range(10005))
        + "\r\n" + "".join("\r\nbad line %d" % n for n in range(1003))
        + "".join("\r\nModel=m%d" % n for n in range(103)),
        proc=TINY_PROCESS * 10003, setup_api_log="\r\n" + "\r\n".join(["line"] * 1002))
    fields = {
        "main, samples": pairs(main_scan(FIRST, HWID, email="e@example.com", password="pw")),
        "portable, samples": pairs(portable_scan(FIRST, HWID, password="")),
        "main, the page's defaults": pairs(posted(main_values())),
        "portable, the page's defaults": pairs(posted(portable_values())),
        "main, odd lines": main_fields(ODD_REPORT, proc=enciphered(ODD_PROCESSES)),
        "main, plain report of every byte": main_fields(
            ODD_REPORT, plain=True, email=ALL_BYTES, password=ALL_BYTES, action=ALL_BYTES[::-1]),
        "main, bad cipher letters": main_fields("", drivers="abq", hwid="abc", proc="zz"),
        "main, nothing but its version": [("version", "6.0")],
        "main by its diagnostic": [("version", ""), ("setup_api_log", "driverlength=0=0"),
                                   ("drivers", "")],
        "portable, odd lines and processes": portable_fields(
            drivers=ODD_REPORT + "\r\nModel=m\r\ndriver_5=after the computer", proc=ODD_PROCESSES, hwid=ALL_BYTES,
            setup_api_log="one-line message"),
        "portable, bad Base64": [("version", "4.1"), ("drivers", "QUJD="), ("proc", "QU*D"),
                                 ("hwid", "Q")],
        "portable, every bound passed": past_bounds,
        "main, processes past their bound": main_fields(
            "\r\n".join("driver_%d=" % n for n in range(10002)), plain=True,
            proc=enciphered(TINY_PROCESS * 10002)),
        "nothing posted": [],
    }
    texts = {name: json.dumps(value, ensure_ascii=False) for name, value in fields.items()}
    texts.update((name, stored_fields_text(make())) for name, make in SHAPES.items())
    return texts


def pinned_form(decoded_json: str, summary: dict) -> dict:
    if len(decoded_json) <= WHOLE_UP_TO:
        return {"json": decoded_json, "summary": summary}
    data = decoded_json.encode("utf-8", "surrogatepass")
    return {"length": len(decoded_json), "sha256": hashlib.sha256(data).hexdigest(),
            "summary": summary}


class DecodedPinned(unittest.TestCase):
    def test_each_scan_decodes_to_its_pinned_json_and_summary(self):
        got = {name: pinned_form(*scan_decoding.decode_stored(text))
               for name, text in cases().items()}
        if os.environ.get("QB_WRITE_PINNED"):
            with open(PINNED, "w", encoding="utf-8", newline="\n") as handle:
                json.dump(got, handle, ensure_ascii=False, indent=1, sort_keys=True)
                handle.write("\n")
        with open(PINNED, encoding="utf-8") as handle:
            pinned = json.load(handle)
        self.assertEqual(sorted(pinned), sorted(got))
        for name in pinned:
            with self.subTest(name):
                self.assertEqual(pinned[name], got[name])


if __name__ == "__main__":
    unittest.main()
