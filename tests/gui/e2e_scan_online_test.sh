#!/usr/bin/env bash
# The whole online path: a saved account and two test devices, a click on the scan picture, and
# the page the program opens in the browser posts a scan the service can read back completely:
# every field, the account as typed, the deciphered report agreeing with the devices (driver
# values, setup file digest), the length diagnostic, the hardware id and the process inventory.
# A second start with an uploader in the working folder sends version 6.0 and starts nothing.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/e2e_lib.sh"

qb_e2e_start

# --- fixtures: account file cleared, a setup file, one device with a driver, one without ------
settings_dir="$QB_SETTINGS_DIR"
rm -f "$settings_dir/info.txt"
page_file=$(qb_e2e_temp_page)
rm -f "$page_file"

inf_name="qbe2e$$.inf"
inf_file="$WINEPREFIX/drive_c/windows/inf/$inf_name"
QB_E2E_LEFTOVERS+=("$inf_file")
printf '; Quillborne end-to-end test driver %s\r\n[Version]\r\nSignature="$Windows NT$"\r\n' \
  "$(date +%s%N)" >"$inf_file"
inf_md5=$(md5sum "$inf_file" | cut -d' ' -f1 | tr a-f A-F)
driver_key="{4d36e97d-e325-11ce-bfc1-08002be10318}\\7701"
qb_e2e_add_device QBE2EDRV "Quillborne E2E Driven Device" 'ROOT\QBE2E_DRIVEN,QBE2E\COMPAT_A' \
  "$driver_key" "$inf_name"
qb_e2e_add_device QBE2EBARE "Quillborne E2E Bare Device" 'ROOT\QBE2E_BARE'

# Characters that would break the page if they were not escaped there.
email='me"q&x</textarea>@example.com'
password='pw"&</textarea><b>[hw];1'

caption=$(qb_main_caption 6.0.001)
qb_start_main "$caption"
qb_save_account "$QB_MAIN" "$caption" "$email" "$password"
pc_name=$(qb_control_text "$caption" $QB_ID_LBL_PCNAME)
pc_model=$(qb_control_text "$caption" $QB_ID_LBL_MODEL)

# --- the scan ---------------------------------------------------------------------------
clicked=$(qb_e2e_now)
qb_click "$QB_MAIN" "$caption" 312 164
id=$(qb_e2e_wait_for_page_scan "$page_file" 90) || exit 1
[[ "$id" =~ ^[0-9]+$ ]] || qb_e2e_fail "one click posted more than one scan: $id"
delay=$(qb_e2e_post_delay "$id" "$clicked")
echo "click-to-post: $delay s (scan $id)"
qb_wait_idle "$caption" 30 || qb_fail "after the scan the main window is not enabled or 'Please wait' still shows"
# The stand-in browser shows no window: nothing took the front, so it is the main window's.
qb_wait_front TForm1 "$caption" "after the scan"
[ -f "$page_file" ] || qb_fail "no %TEMP%\\quillborne\\driver.html ($page_file)"
qb_e2e_scan_json "$id" >"$QB_E2E_DIR/scan.json" || qb_e2e_fail "no JSON for scan $id"
cp "$page_file" "$QB_E2E_DIR/driver.html"

qb_e2e_python - "$QB_E2E_DIR" "$email" "$password" "$inf_name" "$inf_md5" "$driver_key" \
  "$pc_name" "$pc_model" <<'PY' || qb_e2e_fail "the scan differs"
import json, re, sys
from quillborne_service.decoding import pc1
from e2e_checks import (COMPUTER_KEYS, FIELD_SEPARATOR, MAIN_DEVICE_FIELDS, Problems,
                        check_form, check_page_posts_scan, computer_keys, device_record)
d, email, password, inf_name, inf_md5, driver_key, pc_name, pc_model = sys.argv[1:]
scan = json.load(open(d + "/scan.json"))
raw, decoded = scan["raw"], scan["decoded"]
problems = Problems()

def letters(name, end="\r\n"):
    """A cipher text field: letters a..p (and the line break a text area adds)."""
    value = raw.get(name, "")
    problems.expect(re.fullmatch(r"[a-p]*" + end, value),
                    "%s is no cipher text: %r" % (name, value[:80]))
    return value.rstrip("\r\n")

check_form(problems, scan, version="6.0.001", email=email, password=password)
problems.check("service decode errors", decoded.get("errors"), {})

# The report, deciphered here from the posted letters.
cipher = letters("drivers")
report = pc1.decrypt(cipher).decode("cp1252")
problems.check("service's deciphered report", decoded.get("report"), report)
problems.check("length diagnostic", raw.get("setup_api_log"),
               "driverlength=%d=%d\r\n" % (len(report), 2 * len(report)))
problems.check("cipher length", len(cipher), 2 * len(report))
problems.check("report trimmed", report, report.strip("".join(map(chr, range(33)))))

# The main edition writes the computer block first, then one line per device.
lines = report.split("\r\n")
computer = dict(line.split("=", 1) for line in lines[:10] if "=" in line)
problems.check("computer keys", computer_keys(lines[:10]), COMPUTER_KEYS)
problems.check("CSName as the window shows it", computer.get("CSName"), pc_name)
problems.check("manufacturer - model as the window shows it",
               "%s - %s" % (computer.get("Manufacturer"), computer.get("Model")), pc_model)

devices = {}
for number, line in enumerate(lines[10:], 1):
    key, _, value = line.partition("=")
    problems.check("device line %d key" % number, key, "driver_%d" % number)
    problems.check("separators in driver_%d" % number, value.count(FIELD_SEPARATOR),
                   len(MAIN_DEVICE_FIELDS) - 1)
    record = device_record(value.split(FIELD_SEPARATOR), MAIN_DEVICE_FIELDS)
    if record:
        devices[record["DeviceInstanceID"]] = record
        problems.expect(re.fullmatch(r"\d+", record["ProblemCode"]),
                        "driver_%d problem code %r" % (number, record["ProblemCode"]))
        problems.expect(re.fullmatch(r"([0-9A-F]{32})?", record["InfMD5"]),
                        "driver_%d digest %r" % (number, record["InfMD5"]))

# Every field but the class name (the system's) and the problem code (checked above).
wanted = {
    "ROOT\\QBTEST\\QBE2EDRV": {
        "Name": "Quillborne E2E Driven Device", "DriverVersion": "1.2.3.4",
        "ProviderName": "Quillborne Test", "DriverDate": "1-15-2024",
        "DeviceInstanceID": "ROOT\\QBTEST\\QBE2EDRV", "Driver": driver_key, "InfPath": inf_name,
        "HardwareIDs": "ROOT\\QBE2E_DRIVEN, QBE2E\\COMPAT_A", "CompatibleIDs": "",
        "MatchingDeviceID": "ROOT\\QBE2E_DRIVEN", "InfMD5": inf_md5},
    "ROOT\\QBTEST\\QBE2EBARE": {
        "Name": "Quillborne E2E Bare Device", "DriverVersion": "", "ProviderName": "",
        "DriverDate": "", "DeviceInstanceID": "ROOT\\QBTEST\\QBE2EBARE", "Driver": "",
        "InfPath": "", "HardwareIDs": "ROOT\\QBE2E_BARE", "CompatibleIDs": "",
        "MatchingDeviceID": "", "InfMD5": ""},
}
if not all(instance in devices for instance in wanted):
    problems.append("test devices missing from the report: %r" % sorted(devices))
else:
    for instance, want in wanted.items():
        for name, value in want.items():
            problems.check("%s %s" % (instance, name), devices[instance][name], value)
problems.check("devices the service read", len(decoded.get("devices", [])), len(lines) - 10)

hwid = pc1.decrypt(letters("hwid", end="")).decode("cp1252")
problems.expect(hwid, "empty hardware id")
problems.check("service's hardware id", decoded.get("hwid"), hwid)

# Process records, each opened by CR LF (Wine's WMI gives no program paths: often none).
proc = pc1.decrypt(letters("proc")).decode("cp1252")
record = r"\r\n\d+,[^\r\n]*,1,[^\r\n]*,1,(?:[0-9A-F]{32})?,\d*--VERSION--[^\r\n]*"
problems.expect(re.fullmatch("(?:%s)*" % record, proc),
                "malformed process inventory: %r" % proc[:200])
print("report: %d devices, %d characters; processes: %d; hardware id: %s"
      % (len(lines) - 10, len(report), proc.count("\r\n"), hwid))

check_page_posts_scan(problems, d + "/driver.html", scan, "cp1252")
problems.finish()
PY
first_scanid=$(qb_e2e_json 'j["scanid"]' <"$QB_E2E_DIR/scan.json")
[ "$(qb_e2e_get "$QB_E2E_SERVICE_URL/scans.json" | qb_e2e_json "sum(s['scanid'] == '$first_scanid' for s in j)")" = 1 ] ||
  qb_e2e_fail "the scan $first_scanid was posted more than once"
qb_stop_main "$caption"

# --- an uploader in the working folder: version 6.0, and online it is not started -------------
cp "$QB_BIN/qb_test_uploader.exe" "$QB_TEST_DIR/Tallowmere.exe"
caption=$(qb_main_caption 6.0)
rm -f "$page_file"
qb_start_main "$caption"
clicked=$(qb_e2e_now)
qb_click "$QB_MAIN" "$caption" 312 164
id=$(qb_e2e_wait_for_page_scan "$page_file" 90) || exit 1
echo "click-to-post: $(qb_e2e_post_delay "$id" "$clicked") s (scan $id)"
qb_e2e_scan_json "$id" >"$QB_E2E_DIR/scan2.json" || qb_e2e_fail "no JSON for scan $id"
[ "$(qb_e2e_json 'j["raw"]["version"]' <"$QB_E2E_DIR/scan2.json")" = "6.0" ] ||
  qb_e2e_fail "second scan's version is not 6.0"
[ "$(qb_e2e_json 'j["scanid"]' <"$QB_E2E_DIR/scan2.json")" != "$first_scanid" ] ||
  qb_e2e_fail "two scans share the scan id $first_scanid"
qb_wait_idle "$caption" 30 || qb_fail "the main window is not idle after the second scan"
# The scan is over: an uploader it started would be running now, or would have left its record.
! qb_e2e_running Tallowmere.exe || qb_fail "the online scan started the uploader"
[ ! -e "$QB_TEST_DIR/uploader-args.txt" ] || qb_fail "the online scan started the uploader"
qb_stop_main "$caption"
echo "PASS"
