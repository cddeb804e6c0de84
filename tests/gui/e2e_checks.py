"""What the end-to-end tests check in a scan the stand-in service received: the page's form
fields, the fixed parts of every post, and the layouts of a device record and of the computer
block. The tests keep these lists of their own rather than the service's, so a fault in the
service's lists still shows.

A test collects its findings in a Problems list and ends with finish():

    problems = Problems()
    check_form(problems, scan, version="6.0.001", email=..., password=...)
    problems.check("hardware id", got, want)
    problems.finish()
"""

import re
import sys

# The form's fields, in the order the page posts them.
PAGE_FIELDS = ["version", "action", "portable", "email", "password", "hwid", "drivers", "hw",
               "badhw", "setup_api_log", "proc", "ie"]
# Text areas each page posts with their own name in brackets as the value.
PLACEHOLDER_FIELDS = ["hw", "badhw", "ie"]
# The ten keys of the computer block, in order (the spelling is the services').
COMPUTER_KEYS = ["bios", "CSName", "Caption", "Version", "MaxProcessMemorySize", "OSArchitecture",
                 "IdentifyingNumber", "CSProuctVersion", "Model", "Manufacturer"]
# The fields of one device record ("driver_N=" and these, joined by "[;]").
MAIN_DEVICE_FIELDS = ["Name", "DriverVersion", "ProviderName", "DriverDate", "DeviceInstanceID",
                      "Driver", "ClassName", "InfPath", "HardwareIDs", "CompatibleIDs",
                      "MatchingDeviceID", "ProblemCode", "InfMD5"]
PORTABLE_DEVICE_FIELDS = ["Name", "DriverVersion", "ProviderName", "DriverDate", "DeviceID",
                          "DevicePath", "ClassName", "InfPath", "HardwareIDs", "CompatibleIDs",
                          "MatchingDeviceID", "ProblemCode"]
# The driver values a device's driver key gives, in the order the tests list them.
DRIVER_VALUE_FIELDS = ["DriverVersion", "DriverDate", "ProviderName", "InfPath",
                       "MatchingDeviceID"]
FIELD_SEPARATOR = "[;]"


def short(value, limit=100):
    """A value for a message: whole when short, else its start and its length."""
    if not isinstance(value, str) or len(value) <= limit:
        return repr(value)
    return "%r...(%d chars)" % (value[:limit], len(value))


class Problems(list):
    """What differs from what a test wants, one line each."""

    def check(self, what, got, want):
        if got != want:
            self.append("%s: got %s, want %s" % (what, short(got), short(want)))

    def expect(self, condition, text):
        if not condition:
            self.append(text)

    def finish(self):
        """Prints the problems and ends the test: status 1 when there are any."""
        print("\n".join(self))
        sys.exit(1 if self else 0)


def check_form(problems, scan, version, email, password):
    """The posted form: every field in page order, the version, e-mail and password given, the
    fixed action and portable flags, and each placeholder area as "[name]" CR LF."""
    raw = scan["raw"]
    problems.check("fields in page order", [k for k, _ in scan["raw_pairs"]], PAGE_FIELDS)
    problems.check("version", raw.get("version"), version)
    problems.check("action", raw.get("action"), "1")
    problems.check("portable", raw.get("portable"), "1")
    problems.check("email", raw.get("email"), email)
    problems.check("password", raw.get("password"), password)
    for name in PLACEHOLDER_FIELDS:
        problems.check(name, raw.get(name), "[%s]\r\n" % name)


def check_page_posts_scan(problems, page_path, scan, encoding):
    """The saved page's form posts to this scan's id."""
    with open(page_path, "rb") as f:
        page = f.read().decode(encoding)
    problems.expect("/scan/desktop.php?scanid=%s\"" % scan["scanid"] in page,
                    "%s does not post to this scan's id %s" % (page_path, scan["scanid"]))


def computer_keys(lines):
    """The keys of "key=value" lines, in order."""
    return [line.split("=", 1)[0] for line in lines]


def device_record(fields, names):
    """A record's fields by name; None when it has not exactly the fields of `names`."""
    return dict(zip(names, fields)) if len(fields) == len(names) else None
