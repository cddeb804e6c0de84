# End-to-end test helpers: the stand-in analysis service, Wine's browser hook, and waiting for
# scans to arrive. Source it from a test run with WINEPREFIX and DISPLAY set (ctest's GUI tests,
# or scripts/wine-env.sh's qb_start_env); QB_SRC is the source folder.
#
#   qb_e2e_start [PORT]          what every end-to-end test starts with: qb_e2e_begin,
#                                qb_e2e_start_service [PORT] and qb_e2e_install_browser_hook
#   qb_e2e_begin                 work folder QB_E2E_DIR, clean-up on exit
#   qb_e2e_start_service [PORT]  service on PORT (default: the port of QB_SERVICE_BASE_ADDRESS;
#                                0 = any free one); sets QB_E2E_PORT and QB_E2E_SERVICE_URL
#   qb_e2e_install_browser_hook  Wine opens web pages with tests/gui/browser_hook.sh
#   qb_e2e_wait_for_scans N [S]  waits up to S seconds (default 60) for N scans; prints the
#                                newest scan's number
#   qb_e2e_wait_for_page_scan PAGE [S]
#                                waits up to S seconds (default 60) for the scan whose id the
#                                page file PAGE posts to (other runs may post to the same
#                                service port); prints its number
#   qb_e2e_page_scan_id PAGE     the scan id in the form action of the page file PAGE (else false)
#   qb_e2e_page_scan_number PAGE the number of the scan PAGE posts to, once it arrived (else false)
#   qb_e2e_scan_json ID          the service's JSON of one scan
#   qb_e2e_json EXPR < JSON      a Python expression over the parsed JSON `j`, printed
#   qb_e2e_python ARGS...        the service's interpreter ($QB_PYTHON), importing the checks of
#                                tests/gui/e2e_checks.py and the service's package,
#                                quillborne_service (decoding.pc1: the main edition's cipher;
#                                web.rendering and the rest need Jinja2)
#   qb_e2e_add_device SUFFIX NAME HWIDS [KEY] [INF]
#                                a present test device ROOT\QBTEST\SUFFIX, removed on exit
#   qb_e2e_now                   seconds since the epoch, with fractions
#   qb_e2e_post_delay ID SINCE   seconds from SINCE (qb_e2e_now) until the service received ID
#   qb_e2e_unix_path WINPATH     the prefix's Linux path of a Windows path
#   qb_e2e_win_temp              the prefix's %TEMP%, a Windows path
#   qb_e2e_page_folder [TEMP]    the Linux path of "<TEMP>\quillborne", where both editions write
#                                driver.html; TEMP is a Windows path (default: the prefix's
#                                %TEMP%) or "unset" (the folder is then at the root of drive C:)
#   qb_e2e_temp_page             the Linux path of %TEMP%\quillborne\driver.html
#   qb_e2e_running NAME          true while a program of that file name runs in the prefix
#   QB_E2E_LEFTOVERS+=(PATH)     files and folders the clean-up removes

# Every Wine command to the 64-bit loader where 32-bit programs cannot run.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/platform.sh"
qb_select_wine
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/stand-in-service.sh"

: "${QB_SRC:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

QB_E2E_LEFTOVERS=()

qb_e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${QB_BROWSER_LOG:-}" ] && [ -f "$QB_BROWSER_LOG" ]; then
    echo "--- browser log" >&2
    tail -n 40 "$QB_BROWSER_LOG" >&2
  fi
  if [ -n "${QB_E2E_DIR:-}" ] && [ -f "$QB_E2E_DIR/service.log" ]; then
    echo "--- service log" >&2
    tail -n 40 "$QB_E2E_DIR/service.log" >&2
  fi
  exit 1
}

qb_e2e_cleanup() {
  local pid suffix
  local -
  set +e  # a test sourced with -e must still clean up everything
  for suffix in ${QB_E2E_DEVICES:-}; do
    wine "$QB_BIN/qb_test_devices.exe" remove "$suffix" >/dev/null 2>&1
  done
  for suffix in "${QB_E2E_LEFTOVERS[@]}"; do
    # A fixture made immutable (read-only even for root) must be made removable first.
    [ -n "$suffix" ] && { chattr -R -i -- "$suffix" 2>/dev/null; rm -rf -- "$suffix"; }
  done
  if [ -n "${QB_BROWSER_PIDS:-}" ] && [ -f "$QB_BROWSER_PIDS" ]; then
    # Each browser runs in a session of its own: end its whole process group.
    while read -r pid; do
      [ -n "$pid" ] && kill -- "-$pid" >/dev/null 2>&1
    done <"$QB_BROWSER_PIDS"
  fi
  if [ -n "${QB_E2E_SERVICE_PID:-}" ]; then
    kill "$QB_E2E_SERVICE_PID" >/dev/null 2>&1
    wait "$QB_E2E_SERVICE_PID" 2>/dev/null
  fi
  [ -n "${QB_E2E_DIR:-}" ] && [ -z "${QB_KEEP_RUN_DIR:-}" ] && rm -rf "$QB_E2E_DIR"
  return 0
}

qb_e2e_begin() {
  : "${WINEPREFIX:?WINEPREFIX is not set: run through ctest in a test run}"
  QB_E2E_DIR=$(mktemp -d /tmp/qb-e2e.XXXXXX)
  export QB_E2E_DIR
  # Run an earlier exit trap too (scripts/wine-env.sh removes its display and prefix in one).
  local earlier
  earlier=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")
  trap "qb_e2e_cleanup; ${earlier:-:}" EXIT
}

qb_e2e_start_service() {
  local port=${1:-$(qb_service_port_of "${QB_SERVICE_BASE_ADDRESS:-http://127.0.0.1:47811}")}
  local port_file="$QB_E2E_DIR/service.port" log="$QB_E2E_DIR/service.log" i
  # The programs post to the build's fixed port, which another test run on this machine may
  # hold for a while: wait for it rather than fail at once.
  for i in $(seq 120); do
    # The tests check the password each page posted: the service shows it in its JSON.
    if qb_service_launch "$port" "$QB_E2E_DIR/scans.sqlite" "$port_file" "$log" \
      --show-passwords; then
      QB_E2E_SERVICE_PID=$QB_SERVICE_PID
      break
    fi
    qb_service_port_in_use "$log" || qb_e2e_fail "service did not start"
    [ "$i" = 1 ] && echo "port $port is taken; waiting for it" >&2
    sleep 1
  done
  [ -s "$port_file" ] || qb_e2e_fail "service wrote no port"
  QB_E2E_PORT=$(cat "$port_file")
  QB_E2E_SERVICE_URL="http://127.0.0.1:$QB_E2E_PORT"
  export QB_E2E_PORT QB_E2E_SERVICE_URL
}

qb_e2e_install_browser_hook() {
  export QB_BROWSER_LOG="$QB_E2E_DIR/browser.log"
  export QB_BROWSER_PIDS="$QB_E2E_DIR/browser.pids"
  : >"$QB_BROWSER_LOG"
  : >"$QB_BROWSER_PIDS"
  qb_wine_reg_add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ \
    /d "$QB_SRC/tests/gui/browser_hook.sh" || qb_e2e_fail "could not set Wine's browser"
  # A prefix made with mshtml disabled has no ".html" association; on Windows the default
  # browser owns it. "htmlfile" opens with winebrowser, which runs the hook.
  local ext
  for ext in .html .htm; do
    qb_wine_reg_add "HKCR\\$ext" /ve /t REG_SZ /d htmlfile ||
      qb_e2e_fail "could not associate $ext"
  done
}

qb_e2e_start() {
  qb_e2e_begin
  qb_e2e_start_service "$@"
  qb_e2e_install_browser_hook
}

qb_e2e_get() { qb_service_get "$@"; }
qb_e2e_json() { qb_service_json "$@"; }

qb_e2e_python() {
  PYTHONPATH="$QB_SRC/tests/gui:$QB_SRC/service${PYTHONPATH:+:$PYTHONPATH}" "$QB_PYTHON" "$@"
}

qb_e2e_wait_for_scans() {
  local want=$1 seconds=${2:-60}
  qb_service_wait_for_count "$QB_E2E_SERVICE_URL" "$want" "$seconds" >/dev/null ||
    qb_e2e_fail "expected $want scan(s) within $seconds s, got $(qb_service_scan_count "$QB_E2E_SERVICE_URL" || echo 0)"
  qb_e2e_get "$QB_E2E_SERVICE_URL/scans.json" | qb_e2e_json 'j[-1]["id"]'
}

qb_e2e_scan_json() {
  qb_e2e_get "$QB_E2E_SERVICE_URL/scans/$1.json"
}

qb_e2e_add_device() {
  : "${QB_BIN:?QB_BIN is not set}"
  # Registered for removal first: a half-made device is removed as well.
  QB_E2E_DEVICES="${QB_E2E_DEVICES:-} $1"
  wine "$QB_BIN/qb_test_devices.exe" add "$@" >"$QB_E2E_DIR/device.log" 2>&1 ||
    qb_e2e_fail "could not add test device $1: $(cat "$QB_E2E_DIR/device.log")"
}

qb_e2e_now() { date +%s.%N; }

qb_e2e_post_delay() {
  qb_e2e_scan_json "$1" | python3 -c 'import datetime, json, sys
received = datetime.datetime.fromisoformat(json.load(sys.stdin)["received"])
print("%.1f" % (received.timestamp() - float(sys.argv[1])))' "$2"
}

qb_e2e_unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }

qb_e2e_win_temp() { wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r'; }

qb_e2e_page_folder() {
  local temp=${1:-$(qb_e2e_win_temp)}
  if [ "$temp" = unset ]; then
    printf '%s\n' "$WINEPREFIX/drive_c/quillborne"
  else
    printf '%s/quillborne\n' "$(qb_e2e_unix_path "$temp")"
  fi
}

qb_e2e_temp_page() { printf '%s/driver.html\n' "$(qb_e2e_page_folder)"; }

qb_e2e_page_scan_id() {
  grep -aoP '/scan/desktop\.php\?scanid=\K[0-9A-F]{32}(?=")' "$1" 2>/dev/null
}

# The number of the scan the page file PAGE posts to, once the service has it; false before.
qb_e2e_page_scan_number() {
  local scanid
  scanid=$(qb_e2e_page_scan_id "$1") || return 1
  qb_service_scan_numbers "$QB_E2E_SERVICE_URL" "$scanid"
}

qb_e2e_wait_for_page_scan() {
  local page=$1 seconds=${2:-60} i
  for i in $(seq $((seconds * 5))); do
    qb_e2e_page_scan_number "$page" && return 0
    sleep 0.2
  done
  qb_e2e_fail "the scan of $page did not arrive within $seconds s"
}

# A program started through the shell runs from the moment the shell call returns. So once the
# step that would have started it is over (the test waited for a later signal), "not running"
# and then "left no trace", checked in this order, mean it was never started.
qb_e2e_running() {
  local list
  list=$(wine "$QB_BIN/qb_window_probe.exe" processes 2>/dev/null | tr -d '\r')
  [ -n "$list" ] || qb_e2e_fail "could not list the programs running in the prefix"
  grep -qixF -- "$1" <<<"$list"
}

# --- files and programs other processes hold ---------------------------------------------------
#   qb_e2e_hold PROGRAM STOP [PATH...]
#                                starts PROGRAM (qb_file_holder.exe, or a copy of it as a
#                                running program of the test's own) holding each Windows PATH
#                                open with no sharing until the Windows file STOP exists; sets
#                                QB_E2E_HOLD_PID to its Windows process id once all are held
#                                (QB_E2E_HOLDERS: the Linux ids of all started so)
#   qb_e2e_try_open WINPATH      "open", or the error code any reader gets for the file now
#   qb_e2e_fingerprint PATH...   one line per path: its MD5, its folder listing, or "missing"
QB_E2E_HOLDERS=()
qb_e2e_hold() {
  local program=$1 out i holder
  out=$(mktemp "$QB_E2E_DIR/hold.XXXXXX")
  wine "$program" hold "${@:2}" >"$out" 2>&1 &
  holder=$!
  QB_PIDS+=("$holder")  # lib.sh's clean-up ends it when the test stops early
  QB_E2E_HOLDERS+=("$holder")
  for i in $(seq 300); do
    QB_E2E_HOLD_PID=$(tr -d '\r' <"$out" | sed -n 's/^holding \([0-9][0-9]*\)$/\1/p')
    [ -n "$QB_E2E_HOLD_PID" ] && return 0
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  qb_e2e_fail "$program did not hold ${*:3}: $(cat "$out")"
}

qb_e2e_try_open() { wine "$QB_BIN/qb_file_holder.exe" try "$1" 2>/dev/null | tr -d '\r'; }

qb_e2e_fingerprint() {
  local path
  for path in "$@"; do
    if [ -f "$path" ]; then
      printf '%s %s\n' "$path" "$(md5sum <"$path" | cut -d' ' -f1)"
    elif [ -d "$path" ]; then
      printf '%s folder:%s\n' "$path" "$(ls -A "$path" | tr '\n' '/')"
    else
      printf '%s missing\n' "$path"
    fi
  done
}
