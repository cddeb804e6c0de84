"""An INF's [Strings] sections and the %strkey% tokens they stand for.

Windows takes the [Strings.LANGID] section of the system's language, then of its primary
language (the low byte: 0009 for every English), then the undecorated [Strings]. A scan does not
say the language, so a catalog reads every INF as an English (United States) system would:
[Strings.0409], then [Strings.0009], then [Strings]; a key none of them has is taken from the
other languages' sections, lowest language id first, so that no text is lost.

In values, "%key%" becomes the key's string (keys compare without regard to case), "%%" is a
literal "%", and a token without a string stays as written.
"""

import re

from quillborne_service.inf.text import single_value

_PREFERRED = ("STRINGS.0409", "STRINGS.0009", "STRINGS")
_LANGUAGE_SECTION = re.compile(r"STRINGS\.([0-9A-F]{1,4})")


def _language_sections(sections) -> list:
    """Names of the strings sections, most preferred first."""
    others = sorted((int(m.group(1), 16), name) for name in sections.entries
                    for m in [_LANGUAGE_SECTION.fullmatch(name)] if m)
    ordered = [name for name in _PREFERRED if sections.has(name)]
    return ordered + [name for _, name in others if name not in ordered]


def _section_strings(entries: list) -> dict:
    table = {}
    for entry in entries:
        key, sep, value = entry.text.partition("=")
        if sep:
            # A string is not substituted again; only its "%%" is a percent sign.
            table.setdefault(single_value(key).upper(), single_value(value).replace("%%", "%"))
    return table


def strings_table(sections) -> dict:
    """Upper-cased key -> string, the preferred language's first."""
    table = {}
    for name in _language_sections(sections):
        for key, value in _section_strings(sections.entries[name]).items():
            table.setdefault(key, value)
    return table


def substitute(value: str, table: dict) -> str:
    if "%" not in value:
        return value
    if value.count("%") == 2 and value[0] == "%" and value[-1] == "%":
        return _whole_token(value, table)
    out, i = [], 0
    while True:
        start = value.find("%", i)
        end = value.find("%", start + 1) if start >= 0 else -1
        if end < 0:
            out.append(value[i:])
            return "".join(out)
        out.append(value[i:start])
        key = value[start + 1:end]
        if not key:
            out.append("%")
        elif key.upper() in table:
            out.append(table[key.upper()])
        else:  # not a token: keep the "%" and look again from the next one
            out.append("%")
            end = start
        i = end + 1


def _whole_token(value: str, table: dict) -> str:
    """A value that is one "%key%" (most model lines' descriptions): the same answer as the
    loop above, without it."""
    key = value[1:-1]
    if not key:
        return "%"
    return table.get(key.upper(), value)
