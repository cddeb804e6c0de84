"""A posted form read exactly as it was sent: the body's (name, value) pairs with one character
per posted byte, and the scan id in the address; never more fields than a page could post.

The body is read as urllib.parse.parse_qsl reads it (keep_blank_values, latin-1), with the same
result, but each value's %XX escapes are decoded into one growing buffer: parse_qsl splits a
value at each "%" into pieces of a few bytes each, which for the plain report of a 1,000-device
computer cost 17 MiB for a 1 MiB body (this reading: 3 MiB).

Pure.
"""

import urllib.parse

_HEX_DIGITS = frozenset("0123456789abcdefABCDEF")


class TooManyFields(ValueError):
    pass


def unquoted(text: str) -> str:
    """"+" as a blank and each "%XX" as the character XX; a "%" without two hex digits after
    it stays as it is. `text` holds one character per byte (latin-1)."""
    escape = text.find("%")
    if escape < 0:
        return text.replace("+", " ")
    out = bytearray()  # one byte a character, as it grows
    done = 0
    while escape >= 0:
        digits = text[escape + 1:escape + 3]
        if len(digits) == 2 and digits[0] in _HEX_DIGITS and digits[1] in _HEX_DIGITS:
            out += text[done:escape].replace("+", " ").encode("latin-1")
            out.append(int(digits, 16))
            done = escape + 3
            escape = text.find("%", done)
        else:
            escape = text.find("%", escape + 1)
    out += text[done:].replace("+", " ").encode("latin-1")
    return out.decode("latin-1")


def _check_count(text: str, max_fields: int):
    if text and text.count("&") + 1 > max_fields:
        raise TooManyFields("more than %d fields" % max_fields)


def body_fields(body: bytes, max_fields: int) -> list:
    """The form's pairs in posted order; each value holds the posted bytes as latin-1 text, so
    nothing is lost between the page and the decoding. Each field is cut from the body as it
    is read: the body is never held twice in pieces."""
    text = body.decode("latin-1")
    _check_count(text, max_fields)
    pairs = []
    start = 0
    while start < len(text):
        end = text.find("&", start)
        end = len(text) if end < 0 else end
        if end > start:
            equals = text.find("=", start, end)
            if equals < 0:
                pairs.append((unquoted(text[start:end]), ""))
            else:
                pairs.append((unquoted(text[start:equals]), unquoted(text[equals + 1:end])))
        start = end + 1
    return pairs


def scanid_of(query: bytes, max_fields: int) -> str:
    """The scanid parameter of the address's query ("" when there is none), its escapes read
    as UTF-8."""
    text = query.decode("latin-1")
    _check_count(text, max_fields)
    for name, value in urllib.parse.parse_qsl(text, keep_blank_values=True):
        if name == "scanid":
            return value
    return ""
