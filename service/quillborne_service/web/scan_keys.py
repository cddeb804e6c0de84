"""How addresses name a scan: by its number, or (as the service always allowed under /scans/)
by the scan id it was posted with, which means the latest scan posted with that id.

A number is 1 to 19 ASCII digits, as SQLite's integers go: a longer string of digits, or digits
of another script, is no number (Python would refuse to convert one of over 4,300 digits).
"""

from werkzeug.routing import BaseConverter


class ScanNumber(BaseConverter):
    regex = "[0-9]{1,19}"
    weight = 50  # tried before a scan id, so digits name a number

    def to_python(self, value: str) -> int:
        return int(value)

    def to_url(self, value) -> str:
        return str(int(value))


class ScanKey(BaseConverter):
    """A scan id under /scans/, one path segment; one ending in ".json" names the JSON of the
    rest. Any scan id at all, digits included, has its own address under /scan-ids/."""
    regex = r"[^/]+(?<!\.json)"


CONVERTERS = {"scan_number": ScanNumber, "scan_key": ScanKey}
