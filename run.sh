#!/usr/bin/env bash
# Installs what is missing, builds the shipped 32-bit main edition (`./run.sh portable`: the
# portable edition; the 64-bit build where this machine cannot run 32-bit programs, or with
# QUILLBORNE_NO_WIN32=1) and runs the whole job under
# Wine in a prefix of its own (~/.local/share/quillborne/wineprefix, made on the first run):
# the stand-in analysis service receives the scans (database ~/.local/share/quillborne/
# scans.sqlite) and shows each as a report at http://127.0.0.1:<port>/scans/<n>, with what
# changed since the computer's scan before it at /scans/<n>/changes.
#  - With DISPLAY set: the program opens on your display and pages open in your own browser
#    (Wine's winebrowser / xdg-open). Click the scan picture; each scan that arrives is
#    summarised here. The script ends, and stops the service, when you close the program.
#  - Without DISPLAY: on a private virtual display the script clicks the scan picture itself,
#    a headless Chromium posts the page, the scan is summarised with its click-to-post time,
#    screenshots are saved (the window before the click; then the main edition's window after
#    the scan, or the portable edition's wait window during it, as its main window ends
#    minimised), and everything is stopped again.
set -euo pipefail
edition=main
case "${1:-}" in
  "") ;;
  portable) edition=portable ;;
  *) echo "usage: $0 [portable]" >&2; exit 2 ;;
esac
start_dir=$PWD
cd "$(dirname "$0")"
repo=$PWD

./scripts/setup.sh
. "$repo/scripts/platform.sh"
. "$repo/scripts/stand-in-service.sh"
# The shipped build is the 32-bit one; where 32-bit programs cannot run, the 64-bit one runs, and
# every Wine command goes to the 64-bit loader.
preset=win32
if ! qb_win32_runs; then
  preset=win64
  qb_select_wine
  echo "Running the 64-bit build (build/win64): $(qb_no_win32_reason)."
fi
./scripts/build.sh "$preset"

# The program, its client area and the point of its scan picture in it.
if [ "$edition" = portable ]; then
  exe="$repo/build/$preset/quillborne_portable.exe"
  client_w=393 client_h=272 pick_x=184 pick_y=168
else
  exe="$repo/build/$preset/Quillborne.exe"
  client_w=606 client_h=410 pick_x=312 pick_y=164
fi
program=$(basename "$exe" .exe)
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/quillborne"
export WINEPREFIX="$data_dir/wineprefix" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono/Gecko installer prompts
mkdir -p "$data_dir"
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/quillborne-run.XXXXXX")

# The address the build's page posts to; the stand-in service listens on its port.
address=$(sed -n 's/^QB_SERVICE_BASE_ADDRESS:STRING=//p' "$repo/build/$preset/CMakeCache.txt")
address=${address:-http://127.0.0.1:47811}
port=$(qb_service_port_of "$address")
service_url="http://127.0.0.1:$port"

xvfb_pid=""
program_pid=""
service_pid=""
headless=""
cleanup() {
  set +e
  [ -n "${snap_pid:-}" ] && kill "$snap_pid" 2>/dev/null
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$program_pid" ] && wait "$program_pid" 2>/dev/null
  if [ -f "$run_dir/browser.pids" ]; then  # headless browsers, each in a session of its own
    while read -r pid; do [ -n "$pid" ] && kill -- "-$pid" 2>/dev/null; done <"$run_dir/browser.pids"
  fi
  if [ -n "$headless" ]; then
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1
    wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1  # the server this run started for the prefix
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null
    wait "$service_pid" 2>/dev/null
    echo "Service stopped."
  fi
  rm -rf "$run_dir"
  return 0
}
trap cleanup EXIT

scan_count() { qb_service_scan_count "$service_url"; }

# A database without a driver catalog gets the repository's sample packages, so that the first
# report already shows what a catalog finds. What the import says goes to a log of its own (the
# service starts its log afresh, and writes it from where it is); a failed import is said, and
# the run goes on without a catalog.
fill_sample_catalog() {
  local db=$1 log=$2
  qb_service_module quillborne_service.catalog_command status --db "$db" >/dev/null 2>&1 &&
    return 0
  if ! qb_service_module quillborne_service.catalog_command import --db "$db" \
      service/catalog_samples >"$log" 2>&1; then
    echo "The sample driver catalog could not be imported (see $log); reports show no catalog." >&2
  fi
}

start_service() {
  if scan_count >/dev/null; then
    echo "Using the service already running at $service_url"
    return 0
  fi
  fill_sample_catalog "$data_dir/scans.sqlite" "$data_dir/catalog-import.log"
  if ! qb_service_launch "$port" "$data_dir/scans.sqlite" "$run_dir/service.port" \
    "$data_dir/service.log"; then
    echo "The service did not start (port $port taken?); see $data_dir/service.log" >&2
    exit 1
  fi
  service_pid=$QB_SERVICE_PID
  echo "Service: $service_url (scans in $data_dir/scans.sqlite, log $data_dir/service.log)"
}

prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX (once)..."
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  . "$repo/scripts/prefix-fonts.sh" && qb_prepare_prefix_fonts
  # A prefix without Gecko has no ".html" association: give it the one whose "open" runs
  # winebrowser, which hands the page to a browser.
  local ext
  for ext in .html .htm; do
    wine reg add "HKCR\\$ext" /ve /t REG_SZ /d htmlfile /f >/dev/null 2>&1
  done
}

# summarize <scan number> [click time]: where it is shown, what it holds, how long it took, and
# where to see what changed since the computer's scan before it.
summarize() {
  "$QB_PYTHON" - "$service_url" "$1" "${2:-}" <<'PY'
import datetime, json, sys, time, urllib.error, urllib.request
url, number, clicked = sys.argv[1], sys.argv[2], sys.argv[3]


def fetch(address, seconds=60):
    """The answer's body; a scan still being decoded is answered 503 (Retry-After): asked
    again."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return urllib.request.urlopen(address, timeout=30).read()
        except urllib.error.HTTPError as error:
            if error.code != 503 or time.monotonic() >= deadline:
                raise
            time.sleep(1)


scan = json.loads(fetch("%s/scans/%s.json" % (url, number)))
d = scan["decoded"]
report = "%s/scans/%s" % (url, number)
try:  # the report the line names answers, or the line says it does not
    fetch(report)
except OSError as error:  # HTTPError and URLError too
    print("Scan %s (%s) received, but its report %s did not answer: %s"
          % (number, scan["scanid"], report, error))
    sys.exit(1)
print("Scan %s (%s) received; its report: %s (all scans: %s/scans)"
      % (number, scan["scanid"], report, url))
print("  version %s, %d devices, %d processes, hardware identifier %s"
      % (d.get("version") or scan.get("raw", {}).get("version"), len(d.get("devices", [])),
         len(d.get("processes", [])), d.get("hwid") or "(none)"))
for name, error in d.get("errors", {}).items():
    print("  %s could not be deciphered: %s" % (name, error))
analysis = scan.get("analysis")  # only when the service has a driver catalog
if analysis:
    catalog = analysis["catalog"]
    print("  catalog: %d better drivers available (catalog of %d packages, filled %s)"
          % (analysis["better_available"], catalog["packages"], catalog["last_filled"]))
if clicked:
    received = datetime.datetime.fromisoformat(scan["received"]).timestamp()
    print("  click-to-post: %.1f s" % (received - float(clicked)))
changes = "%s/scans/%s/changes" % (url, number)
try:
    urllib.request.urlopen(changes, timeout=30).read()
    print("  what changed since this computer's scan before: " + changes)
except urllib.error.HTTPError:  # the first scan of its hardware identifier
    pass
PY
}

# --- with a display: the user's own session ---------------------------------------------------
if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  # Wine's own choice of browser (an earlier headless run's hook must not stay behind).
  wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1 || true
  start_service
  seen=$(scan_count)
  echo "Starting $program on $DISPLAY (working directory $start_dir); close it to return."
  (cd "$start_dir" && exec wine "$exe") &
  program_pid=$!
  while kill -0 "$program_pid" 2>/dev/null; do
    count=$(scan_count || echo "$seen")
    while [ "$seen" -lt "$count" ]; do
      seen=$((seen + 1))
      summarize "$seen" || true
    done
    sleep 1
  done
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  exit 0
fi

# --- no display: a private Xvfb, one scan, one screenshot, then everything is stopped --------
headless=1
. "$repo/scripts/wine-env.sh"  # qb_start_xvfb
qb_start_xvfb || exit 1
xvfb_pid=$QB_XVFB_PID

wineserver -k >/dev/null 2>&1 || true  # a server started without this display shows nothing
prepare_prefix
# No window manager here: Wine draws the frames itself (and closes windows at once).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
# Pages open in headless Chromium, which posts them (tests/gui/browser_hook.sh).
export QB_BROWSER_LOG="$run_dir/browser.log" QB_BROWSER_PIDS="$run_dir/browser.pids"
: >"$QB_BROWSER_PIDS"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ \
  /d "$repo/tests/gui/browser_hook.sh" /f >/dev/null 2>&1
start_service
seen=$(scan_count)

started=$(date +%s.%N)
(cd "$start_dir" && exec wine "$exe") >/dev/null 2>&1 &
program_pid=$!

# The main window, or the error box of a failed start (both titled "Quillborne...").
wid=""
deadline=$((SECONDS + 90))
while [ -z "$wid" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$program_pid" 2>/dev/null || { echo "$program ended before showing a window" >&2; exit 1; }
  wid=$(xdotool search --onlyvisible --name '^Quillborne' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] || sleep 0.2
done
[ -n "$wid" ] || { echo "no $program window appeared within 90 s" >&2; exit 1; }
echo "Start-up: $(python3 -c 'import sys, time; print("%.1f" % (time.time() - float(sys.argv[1])))' "$started") s to the window"
sleep 0.5  # let it finish painting
eval "$(xdotool getwindowgeometry --shell "$wid")"
title=$(xdotool getwindowname "$wid")
echo "Window: \"$title\" at ${X},${Y} size ${WIDTH}x${HEIGHT}"

# window_shot <window id> <file>: the window's area of the screen, while it is shown; false
# when the window is gone.
window_shot() {
  local geometry WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
  geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
  eval "$geometry"
  [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || return 1
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}
shots=()
window_shot "$wid" "$data_dir/screenshot-$program-before-scan.png"
shots+=("the window before the click: $data_dir/screenshot-$program-before-scan.png")

# The portable edition's wait window shows while the scan runs, here often for a fraction of a
# second, and its main window ends minimised: the probe copies the wait window from the screen
# while it shows (qb_window_probe snap), started before the click.
probe="$repo/build/$preset/qb_window_probe.exe"
snap_pid=""
if [ "$edition" = portable ]; then
  wait_bmp="$run_dir/wait-window.bmp"
  wine "$probe" snap "Please wait" 120000 "$(wine winepath -w "$wait_bmp" 2>/dev/null | tr -d '\r')" \
    >"$run_dir/snap.txt" 2>&1 &
  snap_pid=$!
  # The click waits for the probe to watch: on a loaded machine a Wine program can take more
  # than the 10 s this waited before, and a probe that starts after the scan never sees the
  # window (a CI run under load missed the screenshot, its probe waiting out its two minutes).
  for _ in $(seq 600); do grep -qs watching "$run_dir/snap.txt" && break; sleep 0.1; done
  grep -qs watching "$run_dir/snap.txt" ||
    echo "The wait window's probe did not start within 60 s: the scan goes on without it." >&2
fi

# The scan picture at its point of the client area (Wine draws the frame: equal side and
# bottom borders, the caption above).
dx=$(((WIDTH - client_w) / 2))
dy=$((HEIGHT - client_h - dx))
clicked=$(date +%s.%N)
xdotool mousemove $((X + dx + pick_x)) $((Y + dy + pick_y)) sleep 0.05 click 1
echo "Scan started; waiting for the service to receive it..."

if scanned=$(qb_service_wait_for_count "$service_url" $((seen + 1)) 120 "$program_pid"); then
  summarize "$scanned" "$clicked" || scanned=""
else
  scanned=""
  echo "No scan arrived within 120 s (browser log: $(tail -n 3 "$QB_BROWSER_LOG" 2>/dev/null))" >&2
fi

if [ "$edition" = main ]; then
  sleep 1  # "Please wait" goes and the window repaints
  window_shot "$wid" "$data_dir/screenshot.png"
  shots+=("the window after the scan: $data_dir/screenshot.png")
else
  wait_shot="$data_dir/screenshot-$program-wait-window.png"
  [ -n "$scanned" ] || kill "$snap_pid" 2>/dev/null || true  # no scan: no wait window to wait for
  if wait "$snap_pid" && convert "$wait_bmp" "$wait_shot"; then
    shots+=("the wait window during the scan: $wait_shot")
  else
    echo "No screenshot of the wait window: $(tr -d '\r' <"$run_dir/snap.txt" | tail -n 1)" >&2
  fi
  snap_pid=""
fi
echo "Screenshots:"
printf '  %s\n' "${shots[@]}"

# Close it as a user would (Alt+F4 goes to the window under the pointer). The portable edition
# ends minimised, under no pointer: its window is asked to close directly.
if [ "$edition" = portable ]; then
  wine "$probe" close "$title" >/dev/null 2>&1 || true
else
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) sleep 0.1 key alt+F4
fi
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "$program did not close; stopping it."
else
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  echo "$program closed."
fi
[ -n "$scanned" ]
