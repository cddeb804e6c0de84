"""Reads the fields a page posts: tells the two editions apart and undoes their encodings.

Posted values arrive as the page's bytes; they are held as text with one character per byte
(latin-1), so nothing is lost between the form and the cipher. The main edition enciphers its
payloads (pc1); the portable edition sends them in Base64 (portable_fields).
"""

from quillborne_service.decoding import pc1
from quillborne_service.decoding import portable_fields
from quillborne_service.decoding.layouts import (MAIN_DEVICE_FIELDS, note_left_out, parse_report,
                                                 read_processes)

DEVICE_FIELDS = MAIN_DEVICE_FIELDS


def as_text(data: bytes) -> str:
    """Bytes of the client's ANSI code page as display text."""
    return data.decode("cp1252", errors="replace")


def cipher_letters(value: str) -> str:
    """A text area's value without the line break the page puts after it."""
    return value.strip(" \t\r\n")


def decipher(value: str) -> bytes:
    return pc1.decrypt(cipher_letters(value))


def parse_diagnostic(value: str) -> dict:
    """"driverlength=n=m", and "=cipher" after it when the client's round trip failed."""
    text = value.strip(" \t\r\n")
    parts = text.split("=", 3)
    if len(parts) < 3 or parts[0] != "driverlength":
        return {"text": text, "valid": False}
    result = {"text": text, "valid": True, "report_length": parts[1], "cipher_length": parts[2],
              "round_trip_failed": len(parts) == 4}
    if len(parts) == 4:
        result["cipher"] = parts[3]
    return result


def edition(fields: dict) -> str:
    """"main" or "portable". Both pages post portable=1, so the version tells them apart (main
    "6.0" or "6.0.001", portable "4.2.5.001"); for any other version, only the main edition
    sends a length diagnostic as setup_api_log."""
    version = fields.get("version", "").strip()
    if version.startswith("6."):
        return "main"
    if version.startswith("4."):
        return "portable"
    return "main" if parse_diagnostic(fields.get("setup_api_log", ""))["valid"] else "portable"


def decode_scan(fields: dict, lean: bool = False) -> dict:
    """Everything readable in one posted scan; a field that fails to decode gets an error.

    Lean (for the decoded JSON only): the lists are decoding.layouts.Rows, and each posted field
    is taken out of `fields` once read, so that its text is let go as soon as it is decoded.
    """
    if edition(fields) == "portable":
        return portable_fields.decode_portable_scan(fields, lean)
    return decode_main_scan(fields, lean)


def decode_main_scan(fields: dict, lean: bool = False) -> dict:
    take = fields.pop if lean else fields.get
    decoded = {"edition": "main", "errors": {}, "device_fields": MAIN_DEVICE_FIELDS}
    diagnostic = parse_diagnostic(take("setup_api_log", ""))
    decoded["diagnostic"] = diagnostic

    drivers = take("drivers", "")
    try:
        if diagnostic.get("round_trip_failed"):
            # The client could not decipher its own text and posted the plain report.
            report = as_text(drivers.rstrip("\r\n").encode("latin-1"))
            decoded["drivers_plain"] = True
        else:
            report = as_text(decipher(drivers))
            decoded["drivers_plain"] = False
        del drivers
        decoded["report"] = report
        decoded.update(parse_report(report, lean=lean))
    except ValueError as error:
        decoded["errors"]["drivers"] = str(error)

    for name in ("proc", "hwid"):
        try:
            decoded[name] = as_text(decipher(take(name, "")))
        except ValueError as error:
            decoded["errors"][name] = str(error)
    decoded["processes"], left_out = read_processes(decoded.get("proc", ""), lean)
    note_left_out(decoded, "processes", left_out)
    for name in ("version", "portable", "action", "email", "password"):
        decoded[name] = as_text(take(name, "").encode("latin-1"))
    return decoded
