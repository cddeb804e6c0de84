#!/usr/bin/env bash
# The service's pages for real scans, in headless Chromium. The main edition scans with three
# test devices (a driver dated 2006, one without a driver whose name holds markup, one about to
# go); then the old driver is updated, that device removed and another added, and the portable
# edition scans. Chromium loads both reports, the list and what changed: the counts and the
# rows agree with the scans as the service stored them, the problem rows carry a meaning, the
# test devices are marked, the filter box leaves only them, the markup in the name runs
# nothing, and nothing reaches past the window at 1280 or 800 pixels. Screenshots of both
# reports at both widths are kept in $QB_BIN/report-screenshots.
# With the sample driver catalog imported before the scans, both reports also show the better
# drivers the catalog has for this computer, as the scans' analyses give them, among them the
# sample package for Wine's HID bus, and the chip for them leaves just those rows.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/portable_lib.sh"
. "$(dirname "$0")/e2e_lib.sh"

qb_e2e_start
page_file=$(qb_e2e_temp_page)
shots="$QB_BIN/report-screenshots"

# --- the driver catalog ---------------------------------------------------------------------
qb_e2e_python -m quillborne_service.catalog_command import --db "$QB_E2E_DIR/scans.sqlite" \
  "$QB_SRC/service/catalog_samples" >"$QB_E2E_DIR/catalog-import.log" 2>&1 ||
  qb_e2e_fail "the sample catalog was not imported: $(cat "$QB_E2E_DIR/catalog-import.log")"

# --- fixtures -------------------------------------------------------------------------------
devices="$QB_BIN/qb_test_devices.exe"
class='{4d36e97d-e325-11ce-bfc1-08002be10318}'
old_key="$class\\7721" gone_key="$class\\7722" new_key="$class\\7723"
inf="qbreport$$.inf"
old_name="Quillborne Report Old Driver"
bare_name='<script>window.qbInjected=1</script>Quillborne Report <b>Bare</b>'
qb_e2e_add_device QBRPOLD "$old_name" 'ROOT\QBRP_OLD' "$old_key" "$inf"
wine "$devices" values "$old_key" REG_SZ 1.0.0.0 6-21-2006 "Quillborne Old Vendor" "$inf" \
  'ROOT\QBRP_OLD' >/dev/null 2>&1 || qb_fail "could not date the old driver"
qb_e2e_add_device QBRPBARE "$bare_name" 'ROOT\QBRP_BARE'
qb_e2e_add_device QBRPGONE "Quillborne Report Leaving Device" 'ROOT\QBRP_GONE' "$gone_key" "$inf"

# --- the main edition's scan ----------------------------------------------------------------
rm -f "$page_file"
caption=$(qb_main_caption 6.0.001)
qb_start_main "$caption"
qb_click "$QB_MAIN" "$caption" 312 164
main_id=$(qb_e2e_wait_for_page_scan "$page_file" 90) || exit 1
qb_wait_idle "$caption" 30 || qb_fail "the main window is not idle after its scan"
qb_stop_main "$caption"

# --- the computer changes, and the portable edition scans -----------------------------------
wine "$devices" values "$old_key" REG_SZ 2.0.0.0 3-1-2025 "Quillborne New Vendor" "$inf" \
  'ROOT\QBRP_OLD' >/dev/null 2>&1 || qb_fail "could not update the old driver"
wine "$devices" remove QBRPGONE >/dev/null 2>&1 || qb_fail "could not remove a test device"
qb_e2e_add_device QBRPNEW "Quillborne Report Arriving Device" 'ROOT\QBRP_NEW' "$new_key" "$inf"
rm -f "$page_file"
qb_p_start
qb_p_click_at "$QB_P_MAIN" "$QB_P_CAPTION" "$QB_P_PICTURE1_AT"
portable_id=$(qb_e2e_wait_for_page_scan "$page_file" 90) || exit 1
qb_p_stop
echo "scans: main $main_id, portable $portable_id"

for id in "$main_id" "$portable_id"; do
  qb_e2e_scan_json "$id" >"$QB_E2E_DIR/scan-$id.json" || qb_e2e_fail "no JSON for scan $id"
done

# --- the pages in Chromium ------------------------------------------------------------------
mkdir -p "$shots"
PYTHONPATH="$QB_SRC/service/tests" qb_e2e_python - "$QB_E2E_DIR" "$QB_E2E_SERVICE_URL" \
  "$main_id" "$portable_id" "$shots" "$old_name" "$bare_name" <<'PY' || qb_e2e_fail "the pages differ"
import datetime, json, os, re, sys
import report_browser
from e2e_checks import MAIN_DEVICE_FIELDS, PORTABLE_DEVICE_FIELDS, Problems
from e2e_checks import check_better_drivers
d, service, main_id, portable_id, shots, old_name, bare_name = sys.argv[1:]
problems = Problems()
scans = {n: json.load(open("%s/scan-%s.json" % (d, n))) for n in (main_id, portable_id)}


def devices(scan):
    names = MAIN_DEVICE_FIELDS if scan["decoded"]["edition"] == "main" else PORTABLE_DEVICE_FIELDS
    return [dict(zip(names, x["fields"] + [""] * len(names))) for x in scan["decoded"]["devices"]]


def old(device, arrived):
    """Dated M-D-YYYY, five years or more before the scan arrived."""
    m = re.fullmatch(r"([0-9]{1,2})-([0-9]{1,2})-([0-9]{4})", device["DriverDate"])
    if not m:
        return False
    month, day, year = map(int, m.groups())
    try:
        dated = datetime.date(year, month, day)
    except ValueError:
        return False
    return (arrived.year - dated.year, arrived.month, arrived.day) >= (5, dated.month, dated.day)


def wanted(scan):
    """What the report must show, read from the scan as stored: a device has a driver when its
    driver key gives any of the driver's values."""
    listed = devices(scan)
    arrived = datetime.datetime.fromisoformat(scan["received"]).date()
    driven = [x for x in listed if any(x[k].strip() for k in (
        "InfPath", "DriverVersion", "DriverDate", "ProviderName"))]
    problem = [(x["Name"], x["ProblemCode"]) for x in listed if x["ProblemCode"] not in ("", "0")]
    olds = [x["Name"] for x in listed if old(x, arrived)]
    return {"counts": {"devices": len(listed), "with_driver": len(driven),
                       "without_driver": len(listed) - len(driven), "problem": len(problem),
                       "old": len(olds), "processes": len(scan["decoded"]["processes"])},
            "problems": problem, "old": olds,
            "no_driver": [x["Name"] for x in listed if x not in driven],
            "filter": [x["Name"] for x in listed if "Quillborne Report" in x["Name"]]}


want = {n: wanted(scans[n]) for n in scans}
for n in scans:  # the report counts the better drivers its scan's catalog analysis has
    want[n]["counts"]["better_available"] = scans[n].get("analysis", {}).get("better_available")
# The test devices as arranged, whatever the scans' reading says.
problems.check("main scan: test devices", sorted(want[main_id]["filter"]),
               sorted([old_name, bare_name, "Quillborne Report Leaving Device"]))
problems.check("portable scan: test devices", sorted(want[portable_id]["filter"]),
               sorted([old_name, bare_name, "Quillborne Report Arriving Device"]))
problems.expect(old_name in want[main_id]["old"], "the 2006 driver is not old in the main scan")
problems.expect(old_name not in want[portable_id]["old"], "the 2025 driver is old")
for n in scans:
    problems.expect(bare_name in want[n]["no_driver"], "scan %s: the bare device has a driver" % n)

same_computer = scans[main_id]["decoded"]["hwid"] == scans[portable_id]["decoded"]["hwid"]
changes = ("/scans/%s/changes" % portable_id if same_computer else
           "/scans/%s/changes/%s" % (portable_id, main_id))
widths = [1280, 800]
pages = report_browser.probe(service, [
    {"path": "/scans/%s" % main_id, "widths": widths, "filter": "quillborne REPORT",
     "sort": ["Age", "Problem"]},
    {"path": "/scans/%s" % portable_id, "widths": widths, "filter": "quillborne REPORT"},
    {"path": "/scans", "widths": widths},
    {"path": changes, "widths": widths}])
report_main, report_portable, listing, changed = pages
for page, n in ((report_main, main_id), (report_portable, portable_id)):
    report_browser.check_report(problems, page, want[n])
report_browser.check_sorted(problems, report_main)
problems.check("main report: link to changes", report_main["facts"]["changesLink"], None)
problems.check("portable report: link to changes", report_portable["facts"]["changesLink"],
               changes if same_computer else None)
for page in (listing, changed):
    report_browser.check_layout(problems, page)
problems.check("the list, newest first: number, edition, devices",
               [[r[0], r[2], r[5]] for r in listing["facts"]["tables"]["scans"]],
               [[portable_id, "Portable edition", str(want[portable_id]["counts"]["devices"])],
                [main_id, "Main edition", str(want[main_id]["counts"]["devices"])]])
tables = changed["facts"]["tables"]
problems.expect(any(r[0].startswith("Quillborne Report Arriving Device") for r in tables["added"]),
                "the new device is not among those added: %r" % tables["added"])
problems.expect(any(r[0].startswith("Quillborne Report Leaving Device")
                    for r in tables["removed"]),
                "the removed device is not among those removed: %r" % tables["removed"])
rows = tables["changed"]
start = next((i for i, r in enumerate(rows) if r[0].startswith(old_name)), None)
problems.check("the old driver's changes",
               [r[-3:] for r in rows[start:start + 3]] if start is not None else rows,
               [["Version", "1.0.0.0", "2.0.0.0"], ["Date", "6-21-2006", "3-1-2025"],
                ["Provider", "Quillborne Old Vendor", "Quillborne New Vendor"]])

# The better drivers, and the chip that leaves them; the HID bus every Wine prefix has is in
# the sample package qbdevices.inf with a better feature score.
better_pages = report_browser.probe(service, [{"path": "/scans/%s" % n, "chip": "better"}
                                              for n in (main_id, portable_id)])
for page, n in zip(better_pages, (main_id, portable_id)):
    check_better_drivers(problems, page, scans[n], "qbdevices.inf", "root\\winebus")

print("Screenshots:")
for page, edition in ((report_main, "main"), (report_portable, "portable")):
    for layout in page.get("layout", []):
        path = os.path.join(shots, "report-%s-%d.png" % (edition, layout["width"]))
        report_browser.screenshot(service + page["path"], path, layout["width"],
                                  min(max(layout["height"], 600), 8000))
        print("  " + path)
print("hardware identifiers %s; main: %s; portable: %s" % (
    "equal" if same_computer else "differ", want[main_id]["counts"],
    want[portable_id]["counts"]))
problems.finish()
PY
echo "PASS"
