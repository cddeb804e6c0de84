#!/usr/bin/env bash
# Both editions in a hostile environment: one row per case (APPDATA or TEMP unset, read-only or
# a file; an info.txt that is binary, huge or holds huge values; log.txt a folder or read-only;
# a page file another program holds locked). For each row and edition a scan is clicked and
# must end within its time either posting its scan or with the expected message; the program
# must then still run and close normally, and every file the row arranged beforehand must hold
# what it held. Prints one line per row and edition.
#
# ctest: one test per row. ctest runs each row as a test of its own (`--rows` lists them for
# cmake/windows.cmake): a row this machine cannot arrange (a read-only file where even root's
# files cannot be made immutable) then shows as a skipped test, never inside a pass. A run of
# several rows (`hostile_files_test.sh [ROW...]`, all rows by default) fails when any row
# failed, else exits 77 (skipped) when any row could not be arranged: its passing rows are then
# reported as skipped too, which undercounts them but never counts an untested row as passed.
ROWS=(appdata_unset appdata_read_only appdata_a_file temp_unset temp_read_only temp_a_file
  info_binary info_10mib info_long_values log_a_folder log_read_only page_locked)
if [ "${1:-}" = --rows ]; then
  printf '%s\n' "${ROWS[@]}"
  exit 0
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/portable_lib.sh"
. "$(dirname "$0")/e2e_lib.sh"

qb_e2e_start

HOSTILE_LOGS="$QB_TEST_DIR/logs"
mkdir -p "$HOSTILE_LOGS"
HOSTILE_WIN='C:\qbhostile'
HOSTILE_DIR="$WINEPREFIX/drive_c/qbhostile"
# An unset TEMP or APPDATA puts the folder at the root of the current drive: C:.
ROOT_FOLDER="$WINEPREFIX/drive_c/quillborne"
QB_E2E_LEFTOVERS+=("$HOSTILE_DIR" "$ROOT_FOLDER")
MAIN_CAPTION=$(qb_main_caption 6.0.001)
MAIN_PAGE_AT="312 164"

# A folder or file no one may change. Root may write anything regardless of permissions: for
# root it is made immutable instead. False when neither works here.
hostile_read_only() {
  if [ "$(id -u)" = 0 ]; then chattr +i "$1" 2>/dev/null; else chmod a-w "$1"; fi
}

# --- rows: each sets ROW_APPDATA / ROW_TEMP (a Windows path, or "unset"), what each edition
# must do (ROW_EXPECT_main, ROW_EXPECT_portable: "posts", or "box " and the start of the message,
# after which the system's own words for the error follow), and may add fixtures to ROW_GUARDED
# (files that must not change) and ROW_HOLD (a file held locked during the scan). A posted scan
# must carry ROW_EMAIL_<edition> (default empty; "-" leaves it unchecked). ------------------------

# The portable edition reports an error the scan did not handle in its run-time error box.
vb_box() { printf "box Run-time error '%s':  %s: " "$1" "$2"; }

row_appdata_unset() { ROW_APPDATA=unset; }
row_appdata_read_only() {
  mkdir -p "$ROW_DIR/ro"
  hostile_read_only "$ROW_DIR/ro" || return 1
  ROW_APPDATA="$ROW_WIN\\ro"
  # The main edition reads no account from it; the portable one cannot write its log there.
  ROW_EXPECT_portable=$(vb_box 3 "$ROW_APPDATA\\quillborne\\log.txt")
}
row_appdata_a_file() {
  printf 'not a folder\r\n' >"$ROW_DIR/appfile"
  ROW_GUARDED+=("$ROW_DIR/appfile")
  ROW_APPDATA="$ROW_WIN\\appfile"
  ROW_EXPECT_portable=$(vb_box 3 "$ROW_APPDATA\\quillborne\\log.txt")
}
row_temp_unset() { ROW_TEMP=unset; }
row_temp_read_only() {
  mkdir -p "$ROW_DIR/ro"
  hostile_read_only "$ROW_DIR/ro" || return 1
  ROW_TEMP="$ROW_WIN\\ro"
  ROW_EXPECT_main="box $ROW_TEMP\\quillborne\\\\driver.html: "
  ROW_EXPECT_portable=$(vb_box 3 "$ROW_TEMP\\quillborne\\driver.html")
}
row_temp_a_file() {
  printf 'not a folder\r\n' >"$ROW_DIR/tempfile"
  ROW_GUARDED+=("$ROW_DIR/tempfile")
  ROW_TEMP="$ROW_WIN\\tempfile"
  ROW_EXPECT_main="box $ROW_TEMP\\quillborne\\\\driver.html: "
  ROW_EXPECT_portable=$(vb_box 3 "$ROW_TEMP\\quillborne\\driver.html")
}
row_info_binary() {
  head -c 65536 /dev/urandom >"$ROW_DIR/appdata/quillborne/info.txt"
  ROW_GUARDED+=("$ROW_DIR/appdata/quillborne/info.txt")
  ROW_EMAIL_main=- ROW_EMAIL_portable=-
}
row_info_10mib() {
  local info="$ROW_DIR/appdata/quillborne/info.txt"
  python3 - "$info" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"[Padding]\r\n")
    n = 0
    while f.tell() < 10 * 1024 * 1024:
        f.write(b"k%07d=%s\r\n" % (n, b"v" * 100))
        n += 1
    f.write(b"[Settings]\r\nemail=big@example.com\r\npassword=0123456789ABCDEF0123456789ABCDEF\r\n")
PY
  ROW_GUARDED+=("$info")
  ROW_EMAIL_main=big@example.com ROW_EMAIL_portable=big@example.com
}
row_info_long_values() {
  local info="$ROW_DIR/appdata/quillborne/info.txt" email
  email=$(python3 -c 'print("".join(chr(97 + i % 26) for i in range(100000)))')
  printf '[Settings]\r\nemail=%s\r\npassword=%s\r\n' "$email" "${email^^}" >"$info"
  ROW_GUARDED+=("$info")
  # Each edition reads a value into a buffer of its own size.
  ROW_EMAIL_main=${email:0:2047} ROW_EMAIL_portable=${email:0:12286}
}
row_log_a_folder() {
  mkdir -p "$ROW_DIR/appdata/quillborne/log.txt/inner"
  ROW_EXPECT_portable=$(vb_box 5 "$ROW_WIN\\appdata\\quillborne\\log.txt")
}
row_log_read_only() {
  printf '\r\n1/1/2026 1:00:00 AM: an earlier entry\r\n' >"$ROW_DIR/appdata/quillborne/log.txt"
  hostile_read_only "$ROW_DIR/appdata/quillborne/log.txt" || return 1
  ROW_GUARDED+=("$ROW_DIR/appdata/quillborne/log.txt")
  ROW_EXPECT_portable=$(vb_box 5 "$ROW_WIN\\appdata\\quillborne\\log.txt")
}
row_page_locked() {
  mkdir -p "$ROW_DIR/temp/quillborne"
  printf '<html>an earlier page</html>\r\n' >"$ROW_DIR/temp/quillborne/driver.html"
  ROW_GUARDED+=("$ROW_DIR/temp/quillborne/driver.html")
  ROW_HOLD="$ROW_WIN\\temp\\quillborne\\driver.html"
  ROW_EXPECT_main="box $ROW_WIN\\temp\\quillborne\\\\driver.html: "
  ROW_EXPECT_portable=$(vb_box 32 "$ROW_WIN\\temp\\quillborne\\driver.html")
}

# --- one row with one edition ---------------------------------------------------------------

hostile_write_batch() {
  local program_win try
  # On a loaded machine one Wine command can fail now and then: a batch without its program
  # would start nothing, and the row would only see no window.
  for try in 1 2 3; do
    program_win=$(wine winepath -w "$1" 2>/dev/null | tr -d '\r')
    [ -n "$program_win" ] && break
  done
  [ -n "$program_win" ] || qb_fail "$row: winepath gave no Windows path for $1"
  {
    printf '@cd /d %s\\work\r\n' "$ROW_WIN"
    [ "$ROW_APPDATA" = unset ] && printf '@set APPDATA=\r\n' || printf '@set APPDATA=%s\r\n' "$ROW_APPDATA"
    [ "$ROW_TEMP" = unset ] && printf '@set TEMP=\r\n' || printf '@set TEMP=%s\r\n' "$ROW_TEMP"
    printf '@"%s"\r\n' "$program_win"
  } >"$ROW_DIR/start.bat"
}

# Waits up to 120 s for the row's scan to be posted or for a message box; prints "posted <n>",
# "box <text>" (its lines joined by blanks) or "nothing". A look takes a second or more on a
# loaded machine: the wait is measured in seconds, not in looks.
hostile_outcome() {
  local page=$1 i number text deadline=$((SECONDS + 120))
  for ((i = 0; SECONDS < deadline; i++)); do
    if text=$(qb_probe text Quillborne 65535 '#32770' 2>/dev/null) && [ -n "$text" ]; then
      printf 'box %s\n' "$(printf '%s' "$text" | tr '\n' ' ')"
      return 0
    fi
    number=$(qb_e2e_page_scan_number "$page") && { printf 'posted %s\n' "$number"; return 0; }
    qb_poll_pause "$i"
  done
  echo nothing
}

# Where the chain from a click to a posted scan stopped, when neither a scan nor a box came: the
# page, the browser's start and end (Chromium's own messages left out), the service, Wine.
hostile_chain_report() {
  local page=$1 log=$2
  if [ -f "$page" ]; then echo "page: $(stat -c %s "$page") bytes"; else echo "page: none"; fi
  echo "browser:"
  grep -E '^(open:|chromium exit:)' "$QB_BROWSER_LOG" 2>/dev/null | tail -n 4 || true
  echo "service:"
  tail -n 6 "$QB_E2E_DIR/service.log" 2>/dev/null || true
  echo "what Wine said:"
  grep -v ':fixme:' "$log" 2>/dev/null | tail -n 10 || true
}

# Problems with the outcome, one per line; nothing when it is the expected one.
hostile_judge() {
  local outcome=$1 expected=$2 email=$3 scan
  case "$expected" in
    posts)
      [[ "$outcome" =~ ^posted\ [0-9]+$ ]] || { echo "expected the scan posted"; return; }
      scan=$(qb_e2e_scan_json "${outcome#posted }")
      [ "$(qb_e2e_json 'j["decoded"]["errors"]' <<<"$scan")" = "{}" ] ||
        echo "the posted scan does not decode"
      [ "$email" = - ] || [ "$(qb_e2e_json 'j["raw"]["email"]' <<<"$scan")" = "$email" ] ||
        echo "posted e-mail of $(qb_e2e_json 'len(j["raw"]["email"])' <<<"$scan") characters, want ${#email}"
      ;;
    box*)
      [ "${outcome:0:${#expected}}" = "$expected" ] && [ ${#outcome} -gt ${#expected} ] ||
        echo "expected a message beginning '${expected#box }'"
      ;;
  esac
}

# After the scan: the program still runs, its main window takes clicks again, no further box
# comes up, and it ends when its window is closed.
hostile_after() {
  local edition=$1 caption=$2
  if [ "$edition" = main ]; then
    qb_wait_idle "$caption" 30 || echo "the main window is not idle after the scan"
  else
    qb_until 30 qb_probe_says "" state "$QB_P_WAIT" frmWait || echo "the wait window stayed"
    [ "$(qb_probe state "$caption" | cut -d' ' -f2)" = enabled ] || echo "the main window is disabled"
  fi
  ! qb_probe state Quillborne '#32770' >/dev/null 2>&1 || echo "a second message box came up"
  local ended=0
  qb_end_program "$caption" || ended=$?
  [ "$ended" != 1 ] || echo "the program no longer runs"
  [ "$ended" != 2 ] || echo "the program did not end when its window closed"
}

hostile_run() {
  local row=$1 edition=$2 caption program at before outcome page problems main
  ROW_WIN="$HOSTILE_WIN\\$row-$edition"
  ROW_DIR="$HOSTILE_DIR/$row-$edition"
  ROW_APPDATA="$ROW_WIN\\appdata" ROW_TEMP="$ROW_WIN\\temp" ROW_HOLD=""
  ROW_EXPECT_main=posts ROW_EXPECT_portable=posts ROW_EMAIL_main="" ROW_EMAIL_portable=""
  ROW_GUARDED=()
  rm -rf "$ROOT_FOLDER"
  mkdir -p "$ROW_DIR/work" "$ROW_DIR/appdata/quillborne" "$ROW_DIR/temp"
  if ! "row_$row"; then
    printf '%-18s %-9s skipped: files cannot be made read-only here\n' "$row" "$edition"
    SKIPPED=$((SKIPPED + 1))
    return 0
  fi
  local expected_var="ROW_EXPECT_$edition" email_var="ROW_EMAIL_$edition"
  before=$(qb_e2e_fingerprint "${ROW_GUARDED[@]}")
  if [ "$edition" = main ]; then
    caption=$MAIN_CAPTION program=$QB_EXE at=$MAIN_PAGE_AT
  else
    caption=$QB_P_CAPTION program=$QB_PORTABLE_EXE at=$QB_P_PICTURE1_AT
  fi
  page="$(qb_e2e_page_folder "$ROW_TEMP")/driver.html"
  [ -z "$ROW_HOLD" ] || qb_e2e_hold "$QB_BIN/qb_file_holder.exe" "$ROW_WIN\\release" "$ROW_HOLD"
  hostile_write_batch "$program"
  # What Wine says of the start goes to a file of the row's, shown when no window comes.
  qb_start --log "$HOSTILE_LOGS/$row-$edition.log" "$ROW_DIR/work" WINEDEBUG=err+all \
    "$ROW_DIR/start.bat"
  # A loaded machine (other builds and test lanes beside this one) can take over 30 s here.
  main=$(qb_wait_window "$caption" 90) || {
    echo "start.bat:"; cat "$ROW_DIR/start.bat"; echo "windows:"; qb_probe list
    if kill -0 "$QB_PID" 2>/dev/null; then echo "wine still runs"; else
      local ended=0
      wait "$QB_PID" || ended=$?
      echo "wine ended with status $ended"
    fi
    echo "what Wine said:"; tail -n 30 "$HOSTILE_LOGS/$row-$edition.log"
    qb_fail "$row $edition: no main window in 90 s"
  } >&2
  qb_click "$main" "$caption" $at
  outcome=$(hostile_outcome "$page")
  problems=$(hostile_judge "$outcome" "${!expected_var}" "${!email_var}")
  [ "$outcome" != nothing ] || hostile_chain_report "$page" "$HOSTILE_LOGS/$row-$edition.log" >&2
  [[ "$outcome" == box* ]] && qb_probe press Quillborne 1 '#32770' >/dev/null
  problems+=$'\n'$(hostile_after "$edition" "$caption")
  [ "$before" = "$(qb_e2e_fingerprint "${ROW_GUARDED[@]}")" ] || problems+=$'\n'"a file it found there changed"
  if [ -n "$ROW_HOLD" ]; then
    : >"$ROW_DIR/release"
    wait "${QB_E2E_HOLDERS[-1]}" 2>/dev/null || true
  fi
  chattr -R -i "$ROW_DIR" 2>/dev/null || true
  rm -rf "$ROW_DIR"
  problems=$(printf '%s\n' "$problems" | sed '/^$/d')
  printf '%-18s %-9s %s\n' "$row" "$edition" "$(printf '%s' "$outcome" | cut -c1-150)"
  if [ -n "$problems" ]; then
    printf '%s\n' "$problems" | sed 's/^/    FAIL: /'
    FAILED=$((FAILED + 1))
  fi
}

SELECTED=("$@")
[ ${#SELECTED[@]} -gt 0 ] || SELECTED=("${ROWS[@]}")
for row in "${SELECTED[@]}"; do
  [[ " ${ROWS[*]} " == *" $row "* ]] || qb_fail "no row '$row' (rows: ${ROWS[*]})"
done
FAILED=0 SKIPPED=0
for row in "${SELECTED[@]}"; do
  for edition in main portable; do
    hostile_run "$row" "$edition"
  done
done
RUNS=$((${#SELECTED[@]} * 2))
[ "$FAILED" = 0 ] || qb_fail "$FAILED of $RUNS row runs failed"
if [ "$SKIPPED" != 0 ]; then
  echo "SKIPPED: $SKIPPED of $RUNS row runs could not be arranged here; $((RUNS - SKIPPED)) passed"
  exit 77
fi
echo "PASS ($RUNS row runs)"
