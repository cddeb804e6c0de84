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


# The catalog's verdicts that mean it holds a driver Windows would prefer to the installed one.
BETTER_VERDICTS = ("better_match", "newer_version", "newer_driver", "no_driver")


def better_driver_rows(analysis):
    """Each device the scan's `analysis` (its JSON's) has a better driver for, as its report row
    must show it: name, verdict, driver line, INF, and the matched ID and rank the matched line
    starts and ends with."""
    rows = []
    for device in analysis["devices"]:
        best = device["best"]
        if device["verdict"] not in BETTER_VERDICTS or not best:
            continue
        driver = "%s %s" % (best["provider"], best["version"])
        rows.append({"name": " ".join(device["name"].split()), "verdict": device["verdict_text"],
                     "driver": driver + (", %s" % best["date"] if best["date"] else ""),
                     "inf": best["inf"], "matched_id": best["match"]["device_id"],
                     "rank": "rank %s" % best["rank_hex"],
                     "reasons": [" ".join(reason.split()) for reason in device["reasons"]]})
    return sorted(rows, key=lambda row: (row["name"], row["inf"]))


def _shown_better_row(row):
    """A probed device row's catalog cell in the terms of better_driver_rows."""
    best = row["best"] or {}
    matched = best.get("matched") or ""
    return {"name": row["name"], "verdict": best.get("verdict"), "driver": best.get("driver"),
            "inf": best.get("inf"), "matched_id": matched.split(" (", 1)[0],
            "rank": matched[matched.rfind("rank "):] if "rank " in matched else matched,
            "reasons": best.get("reasons")}


def check_better_drivers(problems, page, scan, sample_inf, sample_id):
    """A real scan's report with the driver catalog, as probed in Chromium with the "better"
    chip pressed: the count of better drivers agrees with the scan's analysis and is at least
    one, exactly the devices the analysis has a better driver for are marked, each showing the
    catalog's line as the analysis gives it, the chip leaves just those rows, and among them
    the sample package `sample_inf` matched through the device ID `sample_id` (any case)."""
    where = page["path"]
    analysis = scan.get("analysis")
    if not analysis:
        problems.append("%s: the scan's JSON has no catalog analysis" % where)
        return
    if "error" in page:
        problems.append("%s: the harness failed: %s" % (where, page["error"]))
        return
    want = better_driver_rows(analysis)
    rows = page["facts"]["devices"]
    problems.check("%s: better drivers in the analysis" % where, analysis["better_available"],
                   len(want))
    problems.expect(analysis["better_available"] >= 1,
                    "%s: the catalog has no better driver for this computer" % where)
    problems.check("%s: count of better drivers" % where,
                   page["facts"]["counts"].get("better_available"), analysis["better_available"])
    problems.check("%s: rows without a catalog cell" % where,
                   [r["name"] for r in rows if r["best"] is None], [])
    marked = sorted((_shown_better_row(r) for r in rows if r["best"] and r["best"]["better"]),
                    key=lambda row: (row["name"], row["inf"] or ""))
    problems.check("%s: devices marked with a better driver" % where,
                   [r["name"] for r in marked], [r["name"] for r in want])
    for got, wanted in zip(marked, want):
        problems.check("%s: the better driver of %s" % (where, wanted["name"]), got, wanted)
    chip = page.get("chip", {})
    problems.check("%s: the chip pressed" % where, chip.get("pressed"), "true")
    problems.check("%s: rows the chip leaves" % where, sorted(chip.get("shown", [])),
                   [r["name"] for r in want])
    problems.check("%s: rows after releasing the chip" % where, chip.get("shownAfterRelease"),
                   len(rows))
    sample = [r for r in marked if r["inf"] == sample_inf and
              r["matched_id"].casefold() == sample_id.casefold()]
    problems.expect(sample, "%s: no device shows the sample %s for %s as a better driver: %s"
                    % (where, sample_inf, sample_id,
                       [(r["name"], r["inf"], r["matched_id"]) for r in marked]))
