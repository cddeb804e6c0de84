"""A posted scan decoded once: the decoded form kept as JSON beside the posted fields, and the
summary that lists and the search for a computer's earlier scan read.

Pure: takes the fields as stored (JSON text of the posted (name, value) pairs).

The decoding process decodes lean (scan_fields.decode_scan): its lists are rows made one at a
time as the JSON is written, and the JSON is written in pieces, long texts a slice at a time,
so that it holds the decoded texts, the JSON in pieces and the JSON whole, and little else
(bench/decode_memory.py).
"""

import json

import scan_fields
from scan_layouts import Rows

# Characters of JSON gathered into one piece, and of a long text escaped at a time.
PIECE = 1 << 16
_ENCODE = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode


def decode(raw: dict, lean: bool = False) -> dict:
    """The decoded scan; whatever the fields hold, a dict (a failure becomes its error)."""
    try:
        return scan_fields.decode_scan(raw, lean)
    except Exception as error:  # noqa: BLE001 - the raw scan stays readable whatever it holds
        return {"edition": scan_fields.edition(raw), "errors": {"scan": repr(error)}}


def summary(decoded: dict) -> dict:
    return {"edition": decoded.get("edition"), "version": decoded.get("version", ""),
            "hwid": decoded.get("hwid", ""), "devices": len(decoded.get("devices", []))}


class _Pieces:
    """The JSON text as it is written: small parts gathered into pieces of about PIECE
    characters (each part a string of its own would cost some 60 bytes more)."""

    def __init__(self):
        self.pieces = []
        self._parts = []
        self._size = 0

    def write(self, part: str):
        self._parts.append(part)
        self._size += len(part)
        if self._size >= PIECE:
            self._gather()

    def _gather(self):
        self.pieces.append("".join(self._parts))
        self._parts, self._size = [], 0

    def text(self) -> str:
        self._gather()
        return "".join(self.pieces)


def _write_json(value, write):
    """json.dumps(value, ensure_ascii=False, separators=(",", ":")) written part by part."""
    if isinstance(value, dict):
        write("{")
        for n, (key, item) in enumerate(value.items()):
            write(("," if n else "") + _ENCODE(key) + ":")
            _write_json(item, write)
        write("}")
    elif isinstance(value, (list, Rows)):
        write("[")
        for n, item in enumerate(value):
            if n:
                write(",")
            _write_json(item, write)
        write("]")
    elif isinstance(value, str) and len(value) > PIECE:
        # Each character is escaped on its own, so a text escapes slice by slice.
        write('"')
        for start in range(0, len(value), PIECE):
            write(_ENCODE(value[start:start + PIECE])[1:-1])
        write('"')
    else:
        write(_ENCODE(value))


def as_json(decoded: dict) -> str:
    """The decoded scan's JSON text (compact, characters past ASCII as they are)."""
    pieces = _Pieces()
    _write_json(decoded, pieces.write)
    return pieces.text()


def decode_stored(fields_text: str):
    """(decoded JSON text, summary) of a scan's stored fields."""
    decoded = decode(dict(json.loads(fields_text)), lean=True)
    return as_json(decoded), summary(decoded)
