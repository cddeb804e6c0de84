"""Reads the fields a portable-edition page posts: each payload is the Base64 of one text.

The client turns its text into bytes one UTF-16 unit at a time (up to U+00FF the byte of the
same value, above it "?"), so reading the bytes as latin-1 gives its text back exactly.
"""

import base64
import re

from quillborne_service.decoding import layouts
from quillborne_service.decoding.layouts import PORTABLE_DEVICE_FIELDS, posted_text

# What the client's encoder writes: one line, whole groups of four, "=" padding at the end only.
# Checked as letters, length and padding: a pattern of repeated groups of four would keep a
# backtracking record of each group, some 30 bytes of memory a letter.
_BASE64_LETTERS = re.compile(r"[A-Za-z0-9+/]*")
_BASE64_LETTER = re.compile(r"[A-Za-z0-9+/=]")


def _is_base64(letters: str) -> bool:
    data = letters.rstrip("=")
    return (len(letters) % 4 == 0 and len(letters) - len(data) <= 2
            and _BASE64_LETTERS.fullmatch(data) is not None)

# Field name -> key of its decoded text: the keys a main-edition scan uses where they mean
# the same.
PAYLOADS = {"drivers": "report", "hwid": "hwid", "setup_api_log": "setup_api_log",
            "proc": "proc"}


def base64_text(value: str) -> str:
    """The text a Base64 field carries (a text area's closing line break aside).

    Raises ValueError for anything the client's encoder could not have written.
    """
    letters = value.strip(" \t\r\n")
    if not _is_base64(letters):
        bad = next((i for i, c in enumerate(letters) if not _BASE64_LETTER.match(c)), None)
        raise ValueError("not valid Base64: " + (
            "%r at position %d" % (letters[bad], bad) if bad is not None else
            "%d letters, padding misplaced or length not a multiple of 4" % len(letters)))
    return base64.b64decode(letters).decode("latin-1")


def read_setup_log(tail: str, lean: bool = False):
    """(the captured log lines (each sent after a CR LF) or the client's one-line message,
    how many lines were left out past the bound: the client sends 20); lean, the lines are
    Rows."""
    if not tail.startswith("\r\n"):
        return ([tail] if tail else []), 0
    read = layouts.Bounded("setup_log_lines")
    for line in layouts.lines(tail[2:]):
        read.add("setup_log_lines", None if lean else lambda: line)
    kept = read.rows("setup_log_lines", lambda: layouts.lines(tail[2:])) \
        if lean else read.kept["setup_log_lines"]
    return kept, read.left_out.get("setup_log_lines", 0)


def decode_portable_scan(fields: dict, lean: bool = False) -> dict:
    """Lean: the lists are Rows, and each posted field is taken out of `fields` once read."""
    take = fields.pop if lean else fields.get
    decoded = {"edition": "portable", "errors": {}, "device_fields": PORTABLE_DEVICE_FIELDS}
    for name, key in PAYLOADS.items():
        try:
            decoded[key] = base64_text(take(name, ""))
        except ValueError as error:
            decoded["errors"][name] = str(error)
    decoded.update(layouts.parse_report(decoded.get("report", ""), PORTABLE_DEVICE_FIELDS,
                                             devices_first=True, lean=lean))
    decoded["processes"], left_out = layouts.read_processes(decoded.get("proc", ""), lean)
    layouts.note_left_out(decoded, "processes", left_out)
    decoded["setup_log_lines"], left_out = read_setup_log(decoded.get("setup_api_log", ""),
                                                          lean)
    layouts.note_left_out(decoded, "setup_log_lines", left_out)
    for name in ("version", "portable", "action", "email", "password"):
        decoded[name] = posted_text(take(name, ""))
    return decoded
