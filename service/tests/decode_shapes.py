"""Posted bodies of the shapes that cost the decoding the most memory for their size, and the
fields as the service stores them for each: real pages of both editions, thousands of devices
of empty fields, thousands of tiny processes, one huge field, and control characters (whose JSON
is four times the body).

Used by the memory tests and by bench/decode_memory.py.
"""

import base64
import json
import os
import runpy
import tracemalloc
import types

from quillborne_service.web import posted_form

from app_case import form_body

MAX_FIELDS = 1000
LIMIT = 4 * 1024 * 1024  # the largest body the service takes
EMPTY_MAIN_DEVICE = "[;]" * 12  # thirteen empty fields
EMPTY_PORTABLE_DEVICE = "[;]" * 11
TINY_PROCESS = "\r\n0,,,,,,0--VERSION--"


def stored_fields_text(body: bytes) -> str:
    """The fields of a body as the service stores them (JSON text of the pairs)."""
    return json.dumps(posted_form.body_fields(body, MAX_FIELDS), ensure_ascii=False)


def b64(text: str) -> str:
    """The portable client's Base64: a character past U+00FF as "?"."""
    return base64.b64encode(text.encode("latin-1", errors="replace")).decode("ascii")


def real_page(edition: str, devices: int = 1000) -> bytes:
    """The first of bench/scan_pages.py's pages of a computer of `devices` devices."""
    return _bench_module("scan_pages").page_pair(edition, devices, 1)[0][1]


def _bench_module(name: str):
    """A module of bench/ (the benchmark's page maker), loaded from its file: bench/ is no
    package and not on the path of the tests."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench",
                        name + ".py")
    return types.SimpleNamespace(**runpy.run_path(path))


def portable_body(**payloads) -> bytes:
    """A portable-edition body; payloads (drivers, proc, setup_api_log, hwid) as plain text."""
    pairs = [("version", "4.2.5.001"), ("portable", "1"), ("email", "a@example.com")]
    return form_body(pairs + [(name, b64(text) + "\r\n") for name, text in payloads.items()])


def plain_main_body(report: str, **others) -> bytes:
    """A main-edition body whose report went plain (the client's round trip failed)."""
    pairs = [("version", "6.0"), ("setup_api_log", "driverlength=1=2=ab"), ("drivers", report)]
    return form_body(pairs + list(others.items()))


def empty_devices(edition: str, count: int = 10000) -> bytes:
    if edition == "main":
        return plain_main_body("".join("\r\ndriver_%d=%s" % (n, EMPTY_MAIN_DEVICE)
                                       for n in range(1, count + 1)))
    return portable_body(drivers="".join("\r\ndriver_%d=%s" % (n, EMPTY_PORTABLE_DEVICE)
                                         for n in range(1, count + 1)))


def tiny_processes(count: int = 10000) -> bytes:
    return portable_body(proc=TINY_PROCESS * count)


def huge_field(name: str = "email", size: int = LIMIT - 1000) -> bytes:
    """One plain field of `size` posted bytes, every byte an escape of a character that takes
    more room once decoded and written as JSON (a control character: six letters)."""
    return form_body([("version", "4.2.5.001"), (name, "\x01" * (size // 3))])


def control_characters(devices: int = 100, size: int = LIMIT - 1000) -> bytes:
    """A plain main-edition report of devices whose one field is control characters: each is
    three posted bytes, and written twice in the JSON (the report and the device's field), six
    letters each time."""
    each = (size // 3) // devices - 20
    return plain_main_body("".join("\r\ndriver_%d=%s" % (n, "\x01" * each)
                                   for n in range(1, devices + 1)))


SHAPES = {
    "main page, 1,000 devices": lambda: real_page("main"),  # its report in plain
    "main page enciphered, 40 devices": lambda: real_page("main", 40),
    "portable page, 1,000 devices": lambda: real_page("portable"),
    "main, 10,000 devices of empty fields": lambda: empty_devices("main"),
    "portable, 10,000 devices of empty fields": lambda: empty_devices("portable"),
    "10,000 tiny processes": tiny_processes,
    "one huge field": huge_field,
    "a plain report of control characters": control_characters,
}


def traced_peak(work) -> int:
    """The most memory Python held at once while `work` ran, in bytes."""
    tracemalloc.start()
    try:
        work()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
