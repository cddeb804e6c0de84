"""How a person reads the driver catalog's values on its pages: a models section's decoration
(architecture, Windows version and build, product type) and the architectures a package serves.
Where a package came from reads as the report has it (drivers.catalog_model.source_text).

Pure: takes what the catalog stores (inf.decorations.Decoration, or None for an undecorated
section).
"""

import dataclasses

from quillborne_service.inf.decorations import ARCHITECTURES

ARCHITECTURE_NAMES = {"x86": "x86", "amd64": "x64", "arm": "Arm", "arm64": "Arm64",
                      "ia64": "Itanium"}
ANY_ARCHITECTURE = "any"
PRODUCT_TYPES = {1: "workstations", 2: "domain controllers", 3: "servers"}
# The names Windows' versions and builds go by, where a decoration states one.
VERSION_NAMES = {(5, 1): "Windows XP", (5, 2): "Windows Server 2003", (6, 0): "Windows Vista",
                 (6, 1): "Windows 7", (6, 2): "Windows 8", (6, 3): "Windows 8.1",
                 (10, 0): "Windows 10"}
BUILD_NAMES = {10240: "Windows 10 1507", 14393: "Windows 10 1607", 15063: "Windows 10 1703",
               16299: "Windows 10 1709", 17134: "Windows 10 1803", 17763: "Windows 10 1809",
               18362: "Windows 10 1903", 19041: "Windows 10 2004", 20348: "Windows Server 2022",
               22000: "Windows 11 21H2", 22621: "Windows 11 22H2", 22631: "Windows 11 23H2",
               26100: "Windows 11 24H2"}


@dataclasses.dataclass(frozen=True)
class DecorationReading:
    text: str  # as the INF writes it; "" for the undecorated section
    architecture: str
    version: str
    product_type: str
    note: str = ""  # what limits the section beyond its fields


def architecture_name(arch) -> str:
    return ARCHITECTURE_NAMES.get(arch, arch or ANY_ARCHITECTURE)


def version_text(major, minor, build) -> str:
    """A decoration's version as the lowest it is for: "10.0 build 22000 or later (Windows 11
    21H2 and later)", "6.1 or later (Windows 7 and later)"."""
    text = "%d.%d" % (major, minor or 0)
    name = VERSION_NAMES.get((major, minor or 0))
    if build:  # a build no name is known for is no version's first: it goes unnamed
        text += " build %d" % build
        name = BUILD_NAMES.get(build)
    return text + " or later" + (" (%s and later)" % name if name else "")


def product_type_text(product_type) -> str:
    if not product_type:
        return "any"
    return PRODUCT_TYPES.get(product_type, "product type %d" % product_type)


def read_decoration(decoration) -> DecorationReading:
    """What a section's decoration asks of a system, field by field."""
    if decoration is None:
        return DecorationReading("", "x86", "any", "any",
                                 "undecorated: 64-bit and Arm Windows take decorated sections")
    if not decoration.known:
        return DecorationReading(decoration.text, "?", "?", "?",
                                 "not a decoration Windows understands: never taken")
    if decoration.arch is None and decoration.major is None:
        return DecorationReading(decoration.text, "x86", "any", "any",
                                 "a bare NT: 64-bit and Arm Windows take sections that name "
                                 "their architecture")
    version = "any" if decoration.major is None else version_text(
        decoration.major, decoration.minor, decoration.build)
    note = ("suite mask 0x%X: not taken here, since which suites a system has is not known"
            % decoration.suite_mask) if decoration.suite_mask else ""
    return DecorationReading(decoration.text, architecture_name(decoration.arch), version,
                             product_type_text(decoration.product_type), note)


def section_architecture(decoration):
    """The architecture a models section serves: an architecture key, ANY_ARCHITECTURE for a
    decoration with a version and no architecture, None for one Windows does not understand.
    An undecorated section and a bare "NT" serve x86 only."""
    if decoration is None:
        return "x86"
    if not decoration.known:
        return None
    if decoration.arch is None:
        return "x86" if decoration.major is None else ANY_ARCHITECTURE
    return decoration.arch


def architectures(decorations) -> list:
    """The names of the architectures a package's models sections (their decorations, None
    for undecorated) serve: "any" first, then in inf.decorations' order."""
    found = {section_architecture(d) for d in decorations} - {None}
    order = [ANY_ARCHITECTURE] + list(ARCHITECTURES)
    return [architecture_name(arch) for arch in order if arch in found]
