"""What a driver package's INF file says about the drivers in it: its [Version] (class, class
GUID, provider, DriverVer, catalog file), the models sections its [Manufacturer] entries name
with their decorations, each model line (description, install section, hardware ID, compatible
IDs), and the FeatureScore of the install sections.

read_inf never raises: an INF Windows would refuse gives an InfProblem with the file name and,
where there is one, the line. Lesser faults (a model line without IDs, an unknown decoration,
a malformed FeatureScore) are kept as warnings and the rest of the file is read.
"""

import dataclasses
import re

from quillborne_service.inf import versions
from quillborne_service.inf import decorations
from quillborne_service.inf.classes import is_extension_class
from quillborne_service.inf.strings import strings_table, substitute
from quillborne_service.inf.text import InfSyntaxError, decode, parse_sections

SIGNATURES = ("$WINDOWS NT$", "$CHICAGO$", "$WINDOWS 95$")
DEFAULT_FEATURE_SCORE = 0xFF
_FEATURE_SCORE = re.compile(r"(?:0?x)?([0-9a-f]{1,2})", re.IGNORECASE)


@dataclasses.dataclass
class ModelLine:
    line: int
    description: str
    install_section: str
    hardware_id: str  # "" when the line lists compatible IDs only
    compatible_ids: list


@dataclasses.dataclass
class ModelsSection:
    entry: int  # which [Manufacturer] entry names it, from 0
    manufacturer: str
    name: str  # as Windows looks it up: the entry's name, and ".decoration" when decorated
    decoration: decorations.Decoration  # None: the undecorated section
    present: bool  # False: named by the entry but not in the file
    lines: list


@dataclasses.dataclass
class InfPackage:
    name: str
    class_name: str = ""
    class_guid: str = ""
    provider: str = ""
    driver_date: object = None  # datetime.date
    driver_version_text: str = ""
    driver_version: tuple = None
    catalog_file: str = ""
    # An extension package's [Version] ExtensionId, lower-cased with its braces; "" for a base
    # package (see is_extension).
    extension_id: str = ""
    models: list = dataclasses.field(default_factory=list)
    # Upper-cased install section (with its platform extension, if any) -> its FeatureScore,
    # or None when it has none; for the install sections the model lines name.
    feature_scores: dict = dataclasses.field(default_factory=dict)
    # The software components the install sections add (AddComponent): their hardware IDs,
    # "SWC\\<ComponentId>", each once, in the order first named.
    components: list = dataclasses.field(default_factory=list)
    warnings: list = dataclasses.field(default_factory=list)

    @property
    def is_extension(self) -> bool:
        return is_extension_class(self.class_name)

    @property
    def line_count(self) -> int:
        return sum(len(section.lines) for section in self.models)


@dataclasses.dataclass
class InfProblem:
    name: str
    line: int  # None when the fault is the file's as a whole
    message: str

    def __str__(self) -> str:
        where = self.name if self.line is None else "%s:%d" % (self.name, self.line)
        return "%s: %s" % (where, self.message)


class _Reader:
    def __init__(self, sections, name: str):
        self.sections = sections
        self.strings = strings_table(sections)
        self.package = InfPackage(name)
        self.directives = {}  # upper-cased section -> {upper-cased key: its first entry}

    def text(self, value) -> str:
        if value and "%" in value:
            return substitute(value, self.strings)
        return value or ""

    def warn(self, line: int, message: str):
        self.package.warnings.append("line %d: %s" % (line, message))

    def directive(self, section: str, name: str):
        """The first entry of that name in the section, or None."""
        upper = section.upper()
        found = self.directives.get(upper)
        if found is None:  # each section's keys are substituted and compared once
            found = self.directives[upper] = {}
            for entry in self.sections.entries.get(upper, ()):
                if entry.key is not None:
                    found.setdefault(self.text(entry.key).upper(), entry)
        return found.get(name.upper())

    def directive_text(self, section: str, name: str) -> str:
        entry = self.directive(section, name)
        return self.text(entry.fields[0]) if entry else ""


def _check_version(reader: _Reader):
    if not reader.sections.has("Version"):
        raise _Refused(None, "no [Version] section")
    signature = reader.directive_text("Version", "Signature").upper()
    if signature not in SIGNATURES:
        raise _Refused(reader.sections.first_line["VERSION"],
                       "[Version] has no Signature Windows knows (\"$Windows NT$\")")


class _Refused(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line, self.message = line, message


def _catalog_file(reader: _Reader) -> str:
    plain = reader.directive_text("Version", "CatalogFile")
    if plain:
        return plain
    decorated = next((e for e in reader.sections.get("Version") if e.key is not None
                      and reader.text(e.key).upper().startswith("CATALOGFILE.")), None)
    return reader.text(decorated.fields[0]) if decorated else ""


def _read_version(reader: _Reader):
    package = reader.package
    package.class_name = reader.directive_text("Version", "Class")
    package.class_guid = reader.directive_text("Version", "ClassGUID")
    package.provider = reader.directive_text("Version", "Provider")
    package.catalog_file = _catalog_file(reader)
    package.extension_id = reader.directive_text("Version", "ExtensionId").strip().lower()
    if package.is_extension and not package.extension_id:
        reader.warn(reader.sections.first_line["VERSION"],
                    "an extension package without an ExtensionId")
    entry = reader.directive("Version", "DriverVer")
    if entry is None:
        return
    fields = [reader.text(f) for f in entry.fields]
    package.driver_date, package.driver_version_text, package.driver_version = \
        versions.parse_driver_ver(fields)
    if package.driver_date is None:
        reader.warn(entry.line, "DriverVer has no valid date: %r" % fields[0])


def _model_line(reader: _Reader, entry):
    key, fields = entry.key, entry.fields
    if key is None:
        reader.warn(entry.line, "a model line without '='")
        return None
    fields = [reader.text(f) if "%" in f else f for f in fields]
    hardware_id = fields[1] if len(fields) > 1 else ""
    compatible = [f for f in fields[2:] if f]
    if not hardware_id and not compatible:
        reader.warn(entry.line, "a model line without a hardware or compatible ID")
        return None
    return ModelLine(entry.line, reader.text(key), fields[0], hardware_id, compatible)


def _models_section(reader: _Reader, number: int, manufacturer: str, name: str, decoration):
    present = reader.sections.has(name)
    lines = [line for line in (_model_line(reader, e) for e in reader.sections.get(name))
             if line is not None]
    return ModelsSection(number, manufacturer, name, decoration, present, lines)


def _read_manufacturers(reader: _Reader):
    for number, entry in enumerate(reader.sections.get("Manufacturer")):
        fields = [reader.text(f) for f in entry.fields]
        manufacturer = reader.text(entry.key) if entry.key is not None else fields[0]
        base = fields[0]
        if not base:
            reader.warn(entry.line, "a [Manufacturer] entry without a models section")
            continue
        if reader.sections.has(base):
            reader.package.models.append(_models_section(reader, number, manufacturer, base, None))
        for text in filter(None, fields[1:]):
            decoration = decorations.parse_decoration(text)
            if not decoration.known:
                reader.warn(entry.line, "a decoration Windows does not know: %r" % text)
            reader.package.models.append(_models_section(
                reader, number, manufacturer, "%s.%s" % (base, text), decoration))


_PLATFORM_EXTENSIONS = {"NT"} | {"NT" + arch.upper() for arch in decorations.ARCHITECTURES}


def _install_section_names(reader: _Reader) -> list:
    """The sections that can be a model line's install section: its name, and the name with a
    platform extension (.NT, .NTamd64, ...)."""
    named = {line.install_section.upper() for section in reader.package.models
             for line in section.lines}
    found = []
    for name in reader.sections.entries:
        base, _, extension = name.rpartition(".")
        if name in named or (base in named and extension in _PLATFORM_EXTENSIONS):
            found.append(name)
    return found


def _feature_score(reader: _Reader, section: str):
    entry = reader.directive(section, "FeatureScore")
    if entry is None:
        return None
    value = reader.text(entry.fields[0]).strip()
    match = _FEATURE_SCORE.fullmatch(value)
    if match:
        return int(match.group(1), 16)
    reader.warn(entry.line, "FeatureScore is not a hex byte: %r" % value)
    return None


def _read_install_sections(reader: _Reader):
    for name in _install_section_names(reader):
        reader.package.feature_scores[name] = _feature_score(reader, name)
        _read_components(reader, name + ".COMPONENTS")


def _read_components(reader: _Reader, section: str):
    """A software component is a device of its own, "SWC\\<ComponentId>", that Windows makes
    when the install section names it: AddComponent = name, flags, component install section,
    whose ComponentIds gives the IDs (the component's name when it gives none)."""
    known = reader.package.components
    for entry in reader.sections.get(section):
        if entry.key is None or reader.text(entry.key).upper() != "ADDCOMPONENT":
            continue
        fields = [reader.text(f).strip() for f in entry.fields] + ["", "", ""]
        ids = []
        if fields[2]:
            found = reader.directive(fields[2], "ComponentIds")
            ids = [reader.text(f).strip() for f in found.fields] if found else []
        for component_id in filter(None, ids or fields[:1]):
            hardware_id = "SWC\\" + component_id
            if hardware_id.upper() not in (k.upper() for k in known):
                known.append(hardware_id)


def read_inf(data: bytes, name: str) -> tuple:
    """(InfPackage, None) for an INF Windows reads, (None, InfProblem) for one it refuses."""
    try:
        reader = _Reader(parse_sections(decode(data)), name)
        _check_version(reader)
    except InfSyntaxError as error:
        return None, InfProblem(name, error.line, error.message)
    except _Refused as refused:
        return None, InfProblem(name, refused.line, refused.message)
    _read_version(reader)
    _read_manufacturers(reader)
    _read_install_sections(reader)
    return reader.package, None
