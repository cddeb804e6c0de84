"""The TargetOSVersion decorations of an INF's models sections, and which one Windows takes.

A decoration reads nt[Architecture][.[Major][.[Minor][.[ProductType][.[SuiteMask][.[Build]]]]]],
e.g. "NTamd64", "NTx86.6.1", "NTamd64.10.0...19041". Each [Manufacturer] entry lists its
decorations; Windows takes the models section of the one that most closely matches the running
system, and the undecorated section when none does.

Our reading of Microsoft's driver-installation documentation, in short:
- a decoration applies when its architecture is the system's, its major.minor(.build) is not
  above the system's, and its product type (when given) is the system's;
- of those, the one with the highest version wins; on equal versions the one that names an
  architecture, then a product type, then the one listed first;
- a decoration without an architecture but with a version applies to every architecture; a bare
  "NT" and the undecorated section apply to x86 only, since 64-bit and Arm Windows require an
  architecture on models sections;
- a suite mask cannot be checked against a scan (it does not say), so a decoration that asks for
  one is not taken;
- an unknown architecture or a malformed decoration never applies.
When the scan does not say a value (architecture, version, server or workstation), the
decoration is not held against it.
"""

import dataclasses

ARCHITECTURES = ("x86", "amd64", "arm", "arm64", "ia64")
_FIELDS = ("major", "minor", "product_type", "suite_mask", "build")


@dataclasses.dataclass(frozen=True)
class Decoration:
    text: str
    known: bool = True  # False: not a decoration Windows understands; it never applies
    arch: str = None
    major: int = None
    minor: int = None
    product_type: int = None
    suite_mask: int = None
    build: int = None

    def version_key(self) -> tuple:
        return (self.major or 0, self.minor or 0, self.build or 0)


@dataclasses.dataclass(frozen=True)
class TargetOs:
    """What a scan says of the system: None where it says nothing."""
    arch: str = None
    major: int = None
    minor: int = None
    build: int = None
    product_types: frozenset = None  # 1 workstation, 2 domain controller, 3 server


def _number(text: str):
    """A decimal or 0x-hex field; None when empty; raises ValueError when malformed."""
    text = text.strip()
    if not text:
        return None
    if text[:2].lower() == "0x":
        return int(text[2:], 16)
    if not (text.isascii() and text.isdigit()):
        raise ValueError(text)
    return int(text)


def parse_decoration(text: str) -> Decoration:
    head, _, rest = text.strip().partition(".")
    lowered = head.lower()
    if not lowered.startswith("nt"):
        return Decoration(text, known=False)
    arch = lowered[2:] or None
    if arch is not None and arch not in ARCHITECTURES:
        return Decoration(text, known=False)
    parts = rest.split(".") if rest else []
    if len(parts) > len(_FIELDS):
        return Decoration(text, known=False)
    try:
        values = dict(zip(_FIELDS, (_number(p) for p in parts)))
    except ValueError:
        return Decoration(text, known=False)
    return Decoration(text, arch=arch, **values)


def applies(decoration: Decoration, target: TargetOs) -> bool:
    if not decoration.known:
        return False
    if decoration.arch is None and decoration.major is None:
        return target.arch in (None, "x86")  # a bare "NT"
    if decoration.arch and target.arch and decoration.arch != target.arch:
        return False
    if decoration.suite_mask:
        return False
    if decoration.product_type and target.product_types is not None \
            and decoration.product_type not in target.product_types:
        return False
    return _version_reached(decoration, target)


def _version_reached(decoration: Decoration, target: TargetOs) -> bool:
    if decoration.major is None or target.major is None:
        return True
    wanted = decoration.version_key()
    have = (target.major, target.minor or 0, target.build or 0)
    if target.build is None:  # the scan gave no build: compare what it gave
        wanted, have = wanted[:2], have[:2]
    return have >= wanted


def undecorated_applies(target: TargetOs) -> bool:
    return target.arch in (None, "x86")


def _closeness(decoration: Decoration) -> tuple:
    return (decoration.version_key(), decoration.arch is not None,
            decoration.product_type is not None)


def choose(decorations: list, target: TargetOs):
    """The decoration Windows takes for one [Manufacturer] entry: a Decoration, "" for the
    undecorated section, or None when no models section of the entry applies."""
    best = None
    for decoration in decorations:
        if applies(decoration, target) and (best is None or
                                            _closeness(decoration) > _closeness(best)):
            best = decoration
    if best is not None:
        return best
    return "" if undecorated_applies(target) else None
