"""A posted scan decoded once: the decoded form kept as JSON beside the posted fields, and the
summary that lists and the search for a computer's earlier scan read.

Pure: takes the fields as stored (JSON text of the posted (name, value) pairs).

The decoding process decodes lean (decoding.fields.decode_scan): its lists are rows made one at a
time as the JSON is written, and the JSON grows a piece at a time, long texts escaped a slice
at a time, so that it holds the decoded texts and the JSON once, and little else
(bench/decode_memory.py).
"""

import json

from quillborne_service.decoding import fields as scan_fields
from quillborne_service.decoding.layouts import Rows

# Characters of JSON gathered into one piece, and of a long text escaped at a time.
PIECE = 1 << 16
_BATCH_ROWS = 100  # rows written at once, at most (a row costs some hundreds of bytes)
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


def _json_parts(value):
    """json.dumps(value, ensure_ascii=False, separators=(",", ":")), part by part."""
    if isinstance(value, dict):
        yield "{"
        for n, (key, item) in enumerate(value.items()):
            yield ("," if n else "") + _ENCODE(key) + ":"
            yield from _json_parts(item)
        yield "}"
    elif isinstance(value, (list, Rows)):
        yield "["
        for n, (small, rows) in enumerate(_batches(value)):
            if n:
                yield ","
            if small:
                yield _ENCODE(rows)[1:-1]  # rows of devices or processes, many in one go
            else:
                yield from _json_parts(rows)
        yield "]"
    elif isinstance(value, str) and len(value) > PIECE:
        # Each character is escaped on its own, so a text escapes slice by slice.
        yield '"'
        for start in range(0, len(value), PIECE):
            yield _ENCODE(value[start:start + PIECE])[1:-1]
        yield '"'
    else:
        yield _ENCODE(value)


def _text_size(value) -> int:
    """Characters of the texts in a value."""
    if isinstance(value, str):
        return len(value)
    if isinstance(value, dict):
        value = value.values()
    elif not isinstance(value, (list, Rows)):
        return 0
    return sum(map(_text_size, value))


def _batches(rows):
    """(True, a list of small rows) or (False, one large row), the rows in order."""
    batch, size = [], 0
    for row in rows:
        row_size = _text_size(row)
        if row_size > PIECE:
            if batch:
                yield True, batch
                batch, size = [], 0
            yield False, row
            continue
        batch.append(row)
        size += row_size
        if size >= PIECE // 4 or len(batch) >= _BATCH_ROWS:
            yield True, batch
            batch, size = [], 0
    if batch:
        yield True, batch


def _pieces(parts):
    """The parts gathered into pieces of about PIECE characters."""
    gathered, size = [], 0
    for part in parts:
        gathered.append(part)
        size += len(part)
        if size >= PIECE:
            yield "".join(gathered)
            gathered, size = [], 0
    yield "".join(gathered)


def as_json(decoded: dict) -> str:
    """The decoded scan's JSON text (compact, characters past ASCII as they are)."""
    text = ""
    for piece in _pieces(_json_parts(decoded)):
        # CPython grows a text held by this one local name in place, so the JSON is never
        # held twice (joined from a list of pieces, it would be: 2 x 3.9 times the post for
        # tiny processes); elsewhere this is a copy a piece, the same memory as joining.
        text += piece
    return text


def decode_stored(fields_text: str):
    """(decoded JSON text, summary) of a scan's stored fields."""
    return decode_stored_message([fields_text])


def decode_stored_message(message: list):
    """decode_stored of the one text in message, which it takes out, so that the text is let
    go as soon as it is parsed when the caller holds no other reference to it."""
    fields = dict(json.loads(message.pop()))
    decoded = decode(fields, lean=True)
    return as_json(decoded), summary(decoded)
