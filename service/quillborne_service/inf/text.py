"""INF text as Windows reads it: the bytes decoded, lines joined and split into sections,
entries and fields. What the entries mean is inf.reader's business.

- Encoding: UTF-16 LE with its byte-order mark, UTF-8 with its mark, else the ANSI code page
  (cp1252; its five unassigned bytes read as the code points of the same value).
- ";" starts a comment unless it is inside double quotes; a "\\" ending a line (outside quotes,
  before any comment) joins the next line to it.
- "[name]" starts a section; repeated sections are merged in order; names and keys compare
  without regard to case.
- An entry is "key = field, field, ..." or just "field, ...". A field's double quotes are
  removed ("" inside them is one quote), and the spaces round an unquoted field are dropped.

Faults Windows refuses an INF for, reported with their line: text before the first section, a
section line without its "]", a section name over 255 characters, a field over 4096 characters.
"""

import codecs
import dataclasses
import re

MAX_SECTION_NAME = 255
MAX_FIELD = 4096  # the longest INF string Windows reads
MAX_LINE = 64 * 1024  # a logical line longer than this cannot be made of valid fields

_QUOTE_OR_COMMENT = re.compile(r'[";]')
# A quoted run ("" inside it is one quote; its closing quote may be missing at the end of the
# text), else a run of plain text, else one "=" or "," mark.
_FIELD_TOKEN = re.compile(r'"((?:[^"]|"")*)"?|([^",=]+)|([,=])')
_VALUE_TOKEN = re.compile(r'"((?:[^"]|"")*)"?|([^"]+)')


class InfSyntaxError(ValueError):
    def __init__(self, line: int, message: str):
        super().__init__("line %d: %s" % (line, message))
        self.line = line
        self.message = message


@dataclasses.dataclass(slots=True)
class Entry:
    """One entry: where it starts and its whole text (comments and continuations undone). Its
    key (None when it has no "=") and fields are split from the text the first time they are
    asked for: most entries of an INF (files to copy, registry values, strings) are never
    looked at field by field."""
    line: int
    text: str
    _split: tuple = dataclasses.field(default=None, repr=False, compare=False)

    @property
    def key(self) -> str:
        if self._split is None:
            self._split = split_entry(self.text)
        return self._split[0]

    @property
    def fields(self) -> list:
        if self._split is None:
            self._split = split_entry(self.text)
        return self._split[1]


@dataclasses.dataclass
class Sections:
    """Entries by upper-cased section name, and where each section was first opened."""
    entries: dict = dataclasses.field(default_factory=dict)
    names: dict = dataclasses.field(default_factory=dict)  # upper -> name as first written
    first_line: dict = dataclasses.field(default_factory=dict)

    def get(self, name: str) -> list:
        return self.entries.get(name.upper(), [])

    def has(self, name: str) -> bool:
        return name.upper() in self.entries


def _same_code_point(error):
    """cp1252 leaves five bytes unassigned; Windows reads them as U+0081 and the like."""
    return "".join(chr(b) for b in error.object[error.start:error.end]), error.end


codecs.register_error("qb_inf_ansi", _same_code_point)


def decode(data: bytes) -> str:
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", errors="replace")
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", errors="replace")
    return data.decode("cp1252", errors="qb_inf_ansi")


def _without_comment(text: str) -> tuple:
    """(text before any comment, whether a quote is still open at its end)."""
    if '"' not in text:
        cut = text.find(";")
        return (text if cut < 0 else text[:cut]), False
    quoted = False
    for mark in _QUOTE_OR_COMMENT.finditer(text):
        if mark.group() == '"':
            quoted = not quoted
        elif not quoted:
            return text[:mark.start()], False
    return text, quoted


def _physical_lines(text: str) -> list:
    """The lines between CR LF, LF or CR breaks."""
    if "\r" in text:
        text = text.replace("\r\n", "\n").replace("\r", "\n")
    return text.split("\n")


def logical_lines(text: str):
    """(number of the first physical line, joined text without comments) for each line."""
    pieces, start, length = [], None, 0
    for number, physical in enumerate(_physical_lines(text), 1):
        if '"' in physical:
            content, open_quote = _without_comment(physical)
        else:
            cut = physical.find(";")
            content, open_quote = (physical if cut < 0 else physical[:cut]), False
        stripped = content.rstrip() if "\\" in content else content
        continued = stripped.endswith("\\") and not open_quote
        if not continued and not pieces:  # most lines: one of its own, nothing to join
            if len(content) > MAX_LINE:
                raise InfSyntaxError(number, "the line is longer than %d characters" % MAX_LINE)
            yield number, content
            continue
        if start is None:
            start = number
        piece = stripped[:-1] if continued else content
        length += len(piece)
        if length > MAX_LINE:
            raise InfSyntaxError(start, "the line is longer than %d characters" % MAX_LINE)
        pieces.append(piece)
        if not continued:
            yield start, "".join(pieces)
            pieces, start, length = [], None, 0
    if pieces:
        yield start, "".join(pieces)


def _joined_field(pieces: list) -> str:
    """pieces: (text, inside quotes) in order; spaces outside quotes at either end go (an
    empty quoted text holds no character, so it stops nothing)."""
    pieces = [piece for piece in pieces if piece[0]]
    while pieces and not pieces[0][1]:
        text = pieces[0][0].lstrip()
        if text:
            pieces[0] = (text, False)
            break
        del pieces[0]
    while pieces and not pieces[-1][1]:
        text = pieces[-1][0].rstrip()
        if text:
            pieces[-1] = (text, False)
            break
        del pieces[-1]
    return "".join(text for text, _ in pieces)


def _split_quoted(text: str) -> tuple:
    """(key, fields) of text holding quotes."""
    key, fields, pieces = None, [], []
    for match in _FIELD_TOKEN.finditer(text):
        quoted, plain, mark = match.groups()
        if plain is not None:
            pieces.append((plain, False))
        elif mark is None:
            pieces.append((quoted.replace('""', '"'), True))
        elif mark == ",":
            fields.append(_joined_field(pieces))
            pieces = []
        elif key is None and not fields:  # the first "=" before any ","
            key, pieces = _joined_field(pieces), []
        else:
            pieces.append(("=", False))
    fields.append(_joined_field(pieces))
    return key, fields


def single_value(text: str) -> str:
    """Text read as one value, commas and all (a [Strings] value)."""
    if '"' not in text:
        return text.strip()
    stripped = text.strip()
    if stripped.count('"') == 2 and stripped[0] == '"' and stripped[-1] == '"':
        return stripped[1:-1]  # the usual "value"
    pieces = []
    for match in _VALUE_TOKEN.finditer(text):
        quoted, plain = match.groups()
        pieces.append((plain, False) if plain is not None else (quoted.replace('""', '"'), True))
    return _joined_field(pieces)


def split_entry(text: str) -> tuple:
    """(key or None, fields) of one entry's text."""
    if '"' in text:
        return _split_quoted(text)
    equals, comma = text.find("="), text.find(",")
    if equals < 0 or 0 <= comma < equals:  # an "=" after the first field is a value's
        return None, [f.strip() for f in text.split(",")]
    return text[:equals].strip(), [f.strip() for f in text[equals + 1:].split(",")]


def _section_name(number: int, content: str) -> str:
    close = content.find("]")
    if close < 0:
        raise InfSyntaxError(number, "a section line without its closing ']'")
    name = content[1:close].strip()
    if not name:
        raise InfSyntaxError(number, "a section without a name")
    if len(name) > MAX_SECTION_NAME:
        raise InfSyntaxError(number, "a section name longer than %d characters"
                             % MAX_SECTION_NAME)
    return name


def _check_fields(entry: Entry):
    for value in ([entry.key] if entry.key else []) + entry.fields:
        if len(value) > MAX_FIELD:
            raise InfSyntaxError(entry.line, "a value longer than %d characters" % MAX_FIELD)


def parse_sections(text: str) -> Sections:
    """Raises InfSyntaxError for the first fault Windows refuses the INF for."""
    sections, current = Sections(), None
    for number, content in logical_lines(text):
        stripped = content.strip()
        if not stripped:
            continue
        if stripped[0] == "[":
            name = _section_name(number, stripped)
            upper = name.upper()
            sections.names.setdefault(upper, name)
            sections.first_line.setdefault(upper, number)
            current = sections.entries.setdefault(upper, [])
            continue
        if current is None:
            raise InfSyntaxError(number, "text before the first section")
        entry = Entry(number, stripped)
        if len(stripped) > MAX_FIELD:  # no key or field is longer than the entry's text
            _check_fields(entry)
        current.append(entry)
    return sections
