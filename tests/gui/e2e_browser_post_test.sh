#!/usr/bin/env bash
# A filled page, opened through Wine's shell, posts every field to the service exactly as stored.
# The page is filled and written by the main edition's own code (main_write_page.exe); Wine
# opens it with its browser hook (headless Chromium), whose form post the service stores.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
: "${QB_BIN:?QB_BIN is not set}"

qb_e2e_start 0

# The payloads, enciphered by the service's own cipher; values chosen to break a naive page.
qb_e2e_python - "$QB_E2E_DIR" <<'PY' || qb_e2e_fail "could not prepare values"
import json, sys
from quillborne_service.decoding import pc1
report = ("bios=B1\r\nCSName=E2E-PC\r\nCaption=Windows\r\nVersion=6.1\r\nMaxProcessMemorySize=\r\n"
          "OSArchitecture=32-bit\r\nIdentifyingNumber=\r\nCSProuctVersion=\r\nModel=M\r\n"
          "Manufacturer=Maker\r\ndriver_1=Disk <x> & \"y\"[;]1.0[;]P[;]1-1-2020[;]ROOT\\X\\0000"
          "[;]{k}\\0001[;]DiskDrive[;]disk.inf[;]a, b[;][;]a[;]0[;]")
proc = "\r\n4,a.exe,1,C:\\a.exe,1,00FF,1234--VERSION--Co==Prod==1.0==1.0.0"
values = {
    "version": "6.0",
    "email": 'me"q&amp;x</textarea><b>@example.com',
    "password": "[proc] [hw] & [SCANID]",
    "drivers": pc1.encrypt(report.encode()),
    "proc": pc1.encrypt(proc.encode()),
    "hwid": pc1.encrypt(b"0A-1B-2C-3D-4E-5F"),
    "setup_api_log": "driverlength=%d=%d" % (len(report), 2 * len(report)),
}
with open(sys.argv[1] + "/values.txt", "w", newline="") as f:
    f.write("".join("%s=%s\r\n" % kv for kv in values.items()))
with open(sys.argv[1] + "/expected.json", "w") as f:
    json.dump({"values": values, "report": report, "proc": proc}, f)
PY

win_temp=$(qb_e2e_win_temp)
unix_temp=$(qb_e2e_unix_path "$win_temp")
[ -d "$unix_temp" ] || qb_e2e_fail "no temporary folder in the prefix ($win_temp)"
mkdir -p "$unix_temp/qb_e2e_post"
page="$win_temp\\qb_e2e_post\\driver.html"
values_win=$(wine winepath -w "$QB_E2E_DIR/values.txt" 2>/dev/null | tr -d '\r')

scanid=$(wine "$QB_BIN/main_write_page.exe" "$values_win" "$page" "$QB_E2E_SERVICE_URL" --open |
  tr -d '\r')
[[ "$scanid" =~ ^[0-9A-F]{32}$ ]] || qb_e2e_fail "tool gave no scan id: '$scanid'"

id=$(qb_e2e_wait_for_scans 1 60) || exit 1
qb_e2e_scan_json "$id" >"$QB_E2E_DIR/scan.json" || qb_e2e_fail "no JSON for scan $id"
rm -rf "$unix_temp/qb_e2e_post"

qb_e2e_python - "$QB_E2E_DIR" "$scanid" <<'PY' || qb_e2e_fail "posted fields differ"
import json, sys
from e2e_checks import Problems, check_form
d, scanid = sys.argv[1], sys.argv[2]
expected = json.load(open(d + "/expected.json"))
scan = json.load(open(d + "/scan.json"))
v, raw, decoded = expected["values"], scan["raw"], scan["decoded"]
problems = Problems()
check_form(problems, scan, version=v["version"], email=v["email"], password=v["password"])
problems.check("scan id", scan["scanid"], scanid)
problems.check("hwid", raw["hwid"], v["hwid"])
# Text areas: the page's line break after each value comes back as CR LF.
for name in ("drivers", "proc", "setup_api_log"):
    problems.check(name, raw[name], v[name] + "\r\n")
problems.check("decoded report", decoded.get("report"), expected["report"])
problems.check("decoded proc", decoded.get("proc"), expected["proc"])
problems.check("decoded hwid", decoded.get("hwid"), "0A-1B-2C-3D-4E-5F")
problems.check("decode errors", decoded["errors"], {})
problems.finish()
PY
echo "PASS: scan $scanid posted every field exactly"
