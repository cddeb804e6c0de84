#!/usr/bin/env bash
# The portable edition's whole online path: a stored account, two test devices and a setup log
# of the test's own; a click on Picture1 shows the wait window, and the page the program opens
# posts a scan whose fields are exactly what the devices, the computer, the log and the running
# processes give, Base64-encoded; the main window ends minimised and log.txt holds the scan's
# steps in order.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/portable_lib.sh"
. "$(dirname "$0")/e2e_lib.sh"

qb_e2e_begin
qb_e2e_start_service
qb_e2e_install_browser_hook

# --- fixtures -------------------------------------------------------------------------------
mkdir -p "$QB_P_APPDATA"
rm -f "$QB_P_APPDATA/log.txt"
email='ann"&</textarea>[drivers]@example.com'
digest=$(printf '%s' 'secret' | md5sum | cut -d' ' -f1 | tr a-f A-F)
printf '[Settings]\r\nemail=%s\r\npassword=%s\r\n' "$email" "$digest" >"$QB_P_APPDATA/info.txt"

win_temp=$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
page_file="$(qb_e2e_unix_path "$win_temp")/quillborne/driver.html"
rm -f "$page_file"

# The setup log: with the device log present, the application log is the one captured.
inf_dir="$WINEPREFIX/drive_c/windows/inf"
for log in setupapi.dev.log setupapi.app.log; do
  [ -e "$inf_dir/$log" ] && cp "$inf_dir/$log" "$QB_E2E_DIR/$log.orig"
done
QB_E2E_LEFTOVERS+=("$inf_dir/setupapi.app.log")
[ -e "$inf_dir/setupapi.dev.log" ] || { : >"$inf_dir/setupapi.dev.log"; QB_E2E_LEFTOVERS+=("$inf_dir/setupapi.dev.log"); }
for n in $(seq 1 25); do printf '>>> setup line %02d\r\n' "$n"; done >"$inf_dir/setupapi.app.log"

inf_name="qbpe2e$$.inf"
QB_E2E_LEFTOVERS+=("$inf_dir/$inf_name")
printf '; Quillborne portable end-to-end test driver\r\n' >"$inf_dir/$inf_name"
driver_key="{4d36e97d-e325-11ce-bfc1-08002be10318}\\7702"
qb_e2e_add_device QBPE2EDRV "Quillborne Portable Driven Device" 'ROOT\QBPE2E_DRIVEN,QBPE2E\COMPAT_A' \
  "$driver_key" "$inf_name"
qb_e2e_add_device QBPE2EBARE "Quillborne Portable Bare Device" 'ROOT\QBPE2E_BARE'

# --- the scan -------------------------------------------------------------------------------
started=$(qb_e2e_now)
qb_p_start
echo "start-up: $(python3 -c 'import sys,time; print("%.1f" % (time.time() - float(sys.argv[1])))' "$started") s to the main window"
watch_out="$QB_TEST_DIR/watch.txt"
wine "$QB_PROBE" watch "$QB_P_WAIT" 60000 "$QB_P_CAPTION" >"$watch_out" 2>&1 &
QB_PIDS+=("$!")
qb_until 10 grep -qs watching "$watch_out" || qb_fail "the watcher did not start"
clicked=$(qb_e2e_now)
qb_p_click_at "$QB_P_MAIN" "$QB_P_CAPTION" "$QB_P_PICTURE1_AT"
id=$(qb_e2e_wait_for_page_scan "$page_file" 90) || exit 1
[[ "$id" =~ ^[0-9]+$ ]] || qb_e2e_fail "one click posted more than one scan: $id"
echo "click-to-post: $(qb_e2e_post_delay "$id" "$clicked") s (scan $id)"
grep -q "shown other=disabled" <(tr -d '\r' <"$watch_out") ||
  qb_fail "the wait window was not shown modally: $(cat "$watch_out")"
qb_until 20 test "$(qb_probe placement "$QB_P_CAPTION")" = minimised ||
  qb_fail "the main window is $(qb_probe placement "$QB_P_CAPTION"), not minimised"
! qb_probe state "$QB_P_WAIT" frmWait >/dev/null || qb_fail "the wait window is still loaded"
! qb_probe state Quillborne '#32770' >/dev/null 2>&1 || qb_fail "a message box was shown"

qb_e2e_scan_json "$id" >"$QB_E2E_DIR/scan.json" || qb_e2e_fail "no JSON for scan $id"
cp "$page_file" "$QB_E2E_DIR/driver.html"
tr -d '\r' <"$QB_P_APPDATA/log.txt" | sed -n 's/^[^:]*:[^:]*:[^:]*: //p' >"$QB_E2E_DIR/log-messages.txt"

python3 - "$QB_E2E_DIR" "$email" "$digest" "$inf_name" "$driver_key" <<'PY' || qb_e2e_fail "the scan differs"
import base64, json, re, sys
d, email, digest, inf_name, driver_key = sys.argv[1:]
scan = json.load(open(d + "/scan.json"))
raw = scan["raw"]
problems = []

def check(what, got, want):
    if got != want:
        problems.append("%s: got %r, want %r" % (what, got, want))

def decoded(name, area=True):
    value = raw.get(name, "")
    if area:  # a text area: the value, then the line break before its closing tag
        if not value.endswith("\r\n"):
            problems.append("%s does not end with CR LF: %r" % (name, value[-20:]))
        value = value[:-2]
    if not re.fullmatch(r"[A-Za-z0-9+/]*={0,2}", value):
        problems.append("%s is no Base64 text: %r" % (name, value[:80]))
        return ""
    return base64.b64decode(value).decode("latin-1")

check("fields in page order", [k for k, _ in scan["raw_pairs"]],
      ["version", "action", "portable", "email", "password", "hwid", "drivers", "hw", "badhw",
       "setup_api_log", "proc", "ie"])
check("version", raw.get("version"), "4.2.5.001")
check("action", raw.get("action"), "1")
check("portable", raw.get("portable"), "1")
check("email", raw.get("email"), email)
check("password", raw.get("password"), digest)
for name in ("hw", "badhw", "ie"):
    check(name, raw.get(name), "[%s]\r\n" % name)
if not re.fullmatch(r"[0-9A-F]{32}", scan["scanid"]):
    problems.append("scan id %r" % scan["scanid"])

# drivers: the device records, then CR LF and the ten-key computer block.
drivers = decoded("drivers")
records = re.findall(r"\r\ndriver_(\d+)=([^\r\n]*)", drivers)
check("record numbers", [int(n) for n, _ in records], list(range(1, len(records) + 1)))
devices = {}
for n, value in records:
    fields = value.split("[;]")
    check("fields of driver_%s" % n, len(fields), 12)
    devices[fields[0]] = fields
driven = devices.get("Quillborne Portable Driven Device")
bare = devices.get("Quillborne Portable Bare Device")
if not driven or not bare:
    problems.append("test devices missing: %r" % sorted(devices))
else:
    check("driven: version, provider, date", driven[1:4], ["1.2.3.4", "Quillborne Test", "1-15-2024"])
    check("driven: device path ends with the driver key", driven[5].endswith("\\" + driver_key), True)
    check("driven: INF name", driven[7], inf_name)
    check("driven: hardware ids", driven[8].startswith("ROOT\\QBPE2E_DRIVEN"), True)
    check("driven: matching id", driven[10], "ROOT\\QBPE2E_DRIVEN")
    check("driven: problem code", re.fullmatch(r"\d+", driven[11]) is not None, True)
    check("bare: driver values", [bare[1], bare[2], bare[3], bare[7], bare[10]], [""] * 5)
    check("bare: device path ends with a backslash", bare[5].endswith("\\"), True)
block = drivers[drivers.rfind("\r\ndriver_"):].split("\r\n", 2)[-1] if records else ""
keys = [line.split("=", 1)[0] for line in block.split("\r\n") if line]
check("computer block keys", keys,
      ["bios", "CSName", "Caption", "Version", "MaxProcessMemorySize", "OSArchitecture",
       "IdentifyingNumber", "CSProuctVersion", "Model", "Manufacturer"])

hwid = decoded("hwid", area=False)
print("hardware serial:", hwid)
# Wine's network adapter has a MAC address: the serial is its MAC text.
if not re.fullmatch(r"(?:[0-9A-F]{2}-){5}[0-9A-F]{2}", hwid):
    problems.append("the hardware serial is no MAC text: %r" % hwid)

setup_log = decoded("setup_api_log")
check("setup log tail", setup_log,
      "".join("\r\n>>> setup line %02d" % n for n in range(6, 26)))

proc = decoded("proc")
# A process the program may not open has only its id (and size 0).
record = r"\r\n\d+,[^\r\n]*,\d*,[^\r\n]*,\d*,(?:[0-9A-F]{32})?,\d*--VERSION--[^\r\n]*"
if not proc or not re.fullmatch("(?:%s)+" % record, proc):
    problems.append("malformed process list: %r" % proc[:300])
own = (r"\r\n\d+,quillborne_portable\.exe,\d+,[^\r\n]*\\quillborne_portable\.exe,\d+,"
       r"[0-9A-F]{32},\d+--VERSION--Quillborne==quillborne_portable==4\.2\.5\.001==4\.2\.5\.001(?=\r\n|$)")
if not re.search(own, proc):
    problems.append("the program's own record is missing or incomplete: %r"
                    % [r for r in proc.split("\r\n") if "quillborne" in r.lower()])

page = open(d + "/driver.html", "rb").read().decode("latin-1")
if "/scan/desktop.php?scanid=%s\"" % scan["scanid"] not in page:
    problems.append("driver.html does not post to this scan's id")

# The scan's own steps in log.txt, in order (the inventory's lines come between them).
steps = ["Start scanning file with mode:online", "GetScanResult_V2", "EncryptData",
         "Unload frmWait", "TemplateReplace", "Saving Temp file", "Openlink", "Openlink DONE",
         "vbMinimized DONE"]
log = [line for line in open(d + "/log-messages.txt").read().split("\n") if line in steps]
check("scan steps in log.txt", log, steps)
print("devices: %d, processes: %d, computer block: %s" % (len(records), proc.count("\r\n"), keys))
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
qb_close_title "$QB_P_CAPTION"
qb_wait_exit "$QB_PID" 20 || qb_fail "the program did not end after its window closed"
echo "PASS"
