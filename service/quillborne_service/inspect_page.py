#!/usr/bin/env python3
"""Shows what a saved submission page would send, decoded, without sending anything.

    python3 service/inspect_page.py PAGE [--json]

PAGE is a page of either edition: "driver.html" from the temporary folder or a carried
"drivers.html". The fields are read as a browser posts them and decoded by the service's own
code. The password is never shown, only whether there is one. Exit status: 0 when every field
decoded, 1 when one could not be, 2 when the page cannot be read or holds no scan form.
"""

import argparse
import json
import sys

from quillborne_service import page_form
from quillborne_service.decoding import fields as scan_fields

DECODED_FIELDS = {"version", "email", "password", "hwid", "drivers", "setup_api_log", "proc"}


def one_line(value: str) -> str:
    return value.strip("\r\n").replace("\r", "\\r").replace("\n", "\\n")


def header_lines(path: str, form: dict, d: dict) -> list:
    others = ", ".join("%s=%s" % (n, one_line(scan_fields.as_text(v.encode("latin-1"))))
                       for n, v in form["fields"] if n not in DECODED_FIELDS)
    lines = ["Page          %s (%s edition)" % (path, d.get("edition", "unknown")),
             "Posts to      %s (%s)" % (form["action"], form["method"]),
             "Scan id       %s" % (form["scanid"] or "(none)"),
             "Version       %s" % d.get("version", ""),
             "E-mail        %s" % (d.get("email") or "(none)"),
             "Password      %s" % ("present (not shown)" if d.get("password") else "(none)"),
             "Hardware id   %s" % d.get("hwid", "(not decoded)"),
             "Other fields  %s" % (others or "(none)")]
    if "diagnostic" in d:
        lines.append("Length check  %s%s" % (d["diagnostic"]["text"][:60],
                                             " (report sent in plain)" if d.get("drivers_plain")
                                             else ""))
    for name, error in d.get("errors", {}).items():
        lines.append("NOT DECODED   %s: %s" % (name, error))
    return lines


def device_lines(d: dict) -> list:
    names = d.get("device_fields", [])
    lines = ["", "Devices (%d)" % len(d.get("devices", []))]
    for device in d.get("devices", []):
        fields = device["fields"]
        lines.append("  driver_%d  %s" % (device["number"], fields[0]))
        for n, value in enumerate(fields[1:], start=1):
            label = names[n] if n < len(names) else "field %d" % (n + 1)
            lines.append("      %-17s %s" % (label, value) if value else "      " + label)
    return lines


def process_lines(d: dict) -> list:
    lines = ["", "Processes (%d)" % len(d.get("processes", []))]
    for p in d.get("processes", []):
        f = (p["fields"] + [""] * 7)[:7]
        lines.append("  %s %s  memory %s  modules %s  size %s  md5 %s"
                     % (f[0], f[1] or "-", f[2] or "-", f[4] or "-", f[6] or "-", f[5] or "-"))
        version = " / ".join(p["version"]) if any(p["version"]) else "-"
        lines.append("      %s  version %s" % (f[3] or "-", version))
    return lines


def report(path: str, form: dict, d: dict) -> str:
    lines = header_lines(path, form, d)
    computer = d.get("computer", [])
    lines += ["", "Computer (%d lines)" % len(computer)]
    lines += ["  %s=%s" % (k, v) for k, v in computer]
    lines += device_lines(d)
    lines += ["  (not understood) %s" % line for line in d.get("unparsed", [])]
    lines += process_lines(d)
    if "setup_log_lines" in d:
        tail = d["setup_log_lines"]
        lines += ["", "Setup log tail (%d lines)" % len(tail)]
        lines += [("  " + t) if t else "" for t in tail]
    lines += ["", "Nothing was sent."]
    return "\n".join(lines) + "\n"


def as_json(path: str, form: dict, d: dict) -> str:
    shown = dict(d, password_present=bool(d.get("password")))
    shown.pop("password", None)
    return json.dumps({"page": path, "action": form["action"], "method": form["method"],
                       "scanid": form["scanid"], "decoded": shown}, indent=1) + "\n"


def main(argv=None, out=sys.stdout, err=sys.stderr) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page", help="a saved driver.html or drivers.html")
    parser.add_argument("--json", action="store_true", help="print the decoded scan as JSON")
    args = parser.parse_args(argv)
    try:
        with open(args.page, "rb") as f:
            form = page_form.read_form(f.read())
    except (OSError, page_form.PageError) as error:
        err.write("inspect_page: %s: %s\n" % (args.page, error))
        return 2
    decoded = scan_fields.decode_scan(dict(form["fields"]))
    out.write((as_json if args.json else report)(args.page, form, decoded))
    return 1 if decoded.get("errors") else 0


if __name__ == "__main__":
    sys.exit(main())
