# Shared by the GUI tests: start the programs under Wine on the test run's display, find their
# windows, click and type into them, read their texts through qb_window_probe.exe.
# Needs DISPLAY and WINEPREFIX (from the test run) and QB_BIN (the build folder).
set -euo pipefail

: "${DISPLAY:?DISPLAY is not set: run the GUI tests through ./test.sh}"
: "${WINEPREFIX:?WINEPREFIX is not set: run the GUI tests through ./test.sh}"
: "${QB_BIN:?QB_BIN is not set: run the GUI tests through ctest}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Every Wine command to the 64-bit loader where 32-bit programs cannot run.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/platform.sh"
qb_select_wine

QB_PROBE="$QB_BIN/qb_window_probe.exe"
# Both editions keep their settings (and the portable edition its log) in this folder.
QB_SETTINGS_DIR="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/quillborne"
QB_EXE="$QB_BIN/Quillborne.exe"
QB_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qb-gui.XXXXXX")
QB_PIDS=()

# qb_show_probe_failures: the last probe calls that failed, which tell a missing window from a
# probe that never started.
qb_show_probe_failures() {
  if [ -s "$QB_TEST_DIR/probe-failures.log" ]; then
    echo "the last probe calls that failed:" >&2
    tail -n 8 "$QB_TEST_DIR/probe-failures.log" | sed 's/^/  /' >&2
  fi
}

qb_fail() {
  echo "FAIL: $*" >&2
  qb_show_probe_failures
  qb_screenshot "$QB_TEST_DIR/failure.png" >/dev/null 2>&1 &&
    cp "$QB_TEST_DIR/failure.png" "${TMPDIR:-/tmp}/qb-gui-failure-$$.png" 2>/dev/null &&
    echo "screenshot: ${TMPDIR:-/tmp}/qb-gui-failure-$$.png" >&2
  exit 1
}

# A command that fails where set -e ends the test says which it was: without a word, a failed
# probe call in a plain assignment ended a test with nothing but its status. The trap runs in
# functions and subshells too (set -E); where -e is off (command substitutions) a failure does
# not end the test, and the trap stays quiet.
qb_on_error() {
  local status=$1 line=$2 command=$3
  case $- in *e*) ;; *) return 0 ;; esac
  echo "FAIL: ${BASH_SOURCE[1]##*/}:$line${FUNCNAME[1]:+ in ${FUNCNAME[1]}}: '$command' ended with status $status" >&2
  qb_show_probe_failures
}
set -E
trap 'qb_on_error $? $LINENO "$BASH_COMMAND"' ERR

# qb_started_pids: every process still running that a program of this test started, however
# deep: Wine hands a program's environment, and the mark qb_start puts in it, to what it starts.
qb_started_pids() {
  grep -lszxF "QB_STARTED_BY=$QB_TEST_DIR" /proc/[0-9]*/environ | cut -d/ -f3
}

# A test that fails ends its programs, also those a batch file started (killing the batch's
# cmd.exe leaves them): one left running answered the next test's look for a message box.
qb_cleanup() {
  local pid
  for pid in "${QB_PIDS[@]}" $(qb_started_pids); do kill "$pid" 2>/dev/null || true; done
  for pid in "${QB_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  for pid in $(qb_started_pids); do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$QB_TEST_DIR"
}
trap qb_cleanup EXIT

# qb_start [--log FILE] <working dir> [VAR=value...] <program> [argument...]: starts the
# program under Wine there, with those variables set; what Wine prints goes to FILE (else
# nowhere). Sets QB_PID; the clean-up ends it, and what it started, if they still run.
qb_start() {
  local log=/dev/null dir vars=()
  if [ "$1" = --log ]; then
    log=$2
    shift 2
  fi
  dir=$1
  shift
  while [[ "$1" == *=* ]]; do
    vars+=("$1")
    shift
  done
  (cd "$dir" && exec env QB_STARTED_BY="$QB_TEST_DIR" "${vars[@]}" wine "$@") >"$log" 2>&1 &
  QB_PID=$!
  QB_PIDS+=("$QB_PID")
}

# qb_start_window <title> <seconds> <qb_start arguments...>: starts the program and waits for
# its visible window so titled; sets QB_PID and QB_WINDOW. Fails the test, with the windows the
# probe finds, when none comes in time.
qb_start_window() {
  local title=$1 seconds=$2
  shift 2
  qb_start "$@"
  QB_WINDOW=$(qb_wait_window "$title" "$seconds") || {
    qb_probe list >&2 || true
    qb_fail "no window titled '$title' within $seconds s of starting $*"
  }
}

# qb_start_main <caption> [seconds [working dir program]]: starts the main edition (QB_EXE in
# QB_TEST_DIR unless given) and waits for its main window (30 s unless given); sets QB_PID and
# QB_MAIN.
qb_start_main() {
  qb_start_window "$1" "${2:-30}" "${3:-$QB_TEST_DIR}" "${4:-$QB_EXE}"
  QB_MAIN=$QB_WINDOW
}

# qb_wait_exit <pid> [seconds]: waits for the program to end; fails after the timeout.
qb_wait_exit() {
  local pid=$1 limit=${2:-20} i
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  return 1
}

# qb_probe <command> <args...>: the probe's answer and status. A call that fails is noted, with
# what Wine or the probe said, in the test's probe-failures.log, which qb_fail shows: an empty
# answer alone cannot tell a window or control not there from a probe that never started. Status
# 1 without a word is the probe's "not there", the answer many waits expect, and is not noted.
qb_probe() {
  local status=0 err
  err=$(mktemp "${TMPDIR:-/tmp}/qb-probe.XXXXXX")
  wine "$QB_PROBE" "$@" 2>"$err" | tr -d '\r' || status=$?
  if [ "$status" != 0 ] && { [ "$status" != 1 ] || [ -s "$err" ]; }; then
    { echo "$(date +%T.%N | cut -c1-12) qb_probe $*: status $status"; tr -d '\r' <"$err" | tail -n 3; } \
      >>"$QB_TEST_DIR/probe-failures.log" 2>/dev/null || true
  fi
  rm -f "$err"
  return "$status"
}

# Regular expression matching exactly the given title.
qb_title_pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$?+(){}|/]/\\&/g')"; }

# qb_wait_window <title> [seconds]: prints the X window id of the visible window so titled.
qb_wait_window() {
  local pattern deadline=$((SECONDS + ${2:-30})) wid
  pattern=$(qb_title_pattern "$1")
  while :; do
    wid=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# qb_wait_gone <title> [seconds]: until no visible window has that title.
qb_wait_gone() {
  local pattern i
  pattern=$(qb_title_pattern "$1")
  for ((i = 0; i < ${2:-20} * 10; i++)); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# qb_until <seconds> <command...>: retries the command every 0.1 s until it succeeds.
# qb_poll_pause <n>: the pause after the n-th look (from 0): 0.1 s, growing to 0.5 s. A look
# often starts a Wine program (a tenth of a second of CPU), and a test run shares the machine
# with builds and other lanes: a long wait should not keep a core busy.
qb_poll_pause() { sleep "0.$(($1 < 4 ? $1 + 1 : 5))"; }

qb_until() {
  local deadline=$((SECONDS + $1)) n=0
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    qb_poll_pause $((n++))
  done
}

qb_window_title() { xdotool getwindowname "$1"; }

# qb_client_origin <wid> <client width> <client height>: prints "x y" of the client area's
# top-left corner on the screen. Wine draws its own frame (Managed=N): the X window is the
# whole window, with equal side and bottom borders.
qb_client_origin() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local dx=$(((WIDTH - $2) / 2))
  local dy=$((HEIGHT - $3 - dx))
  echo "$((X + dx)) $((Y + dy))"
}

# qb_client_size <title>: "W H" of the window's client area, from Win32.
qb_client_size() {
  local state
  # Measured once: a probe started just as Wine's shell process ended (after a folder window
  # was closed) found no window at all. The window does not vanish in 15 s; a probe miss does
  # (on a loaded machine one probe can take several seconds to start).
  state=$(qb_until 15 qb_probe state "$1") || return 1
  state=${state##* }
  echo "${state%x*} ${state#*x}"
}

# qb_click <wid> <title> <x> <y>: a left click at client coordinates of that window.
qb_click() {
  local size origin
  size=$(qb_client_size "$2") ||
    qb_fail "no window '$2' to click; a probe lists: $(qb_probe list | tr "\n" "|");" \
      "the probe says: $(WINEDEBUG=err+all wine "$QB_PROBE" state "$2" 2>&1 | tail -n 5 | tr "\n" "|")"
  origin=$(qb_client_origin "$1" $size)
  set -- "$1" "$2" "$3" "$4" $origin
  # No --sync: it waits for a motion event, which never comes when the pointer is already there.
  xdotool mousemove $(($5 + $3)) $(($6 + $4)) sleep 0.05 click 1
}

# qb_type <wid> <title> <x> <y> <text>: clicks into the field at x,y and types the text
# (keys go to the window under the pointer, so the pointer stays there).
qb_type() {
  qb_click "$1" "$2" "$3" "$4"
  xdotool type --delay 15 -- "$5"
}

qb_screenshot() { import -window root "$1"; }

# qb_keys <wid> <key...>: focuses the window, then presses the keys through XTEST (no mouse
# event: the pointer stays where it is).
qb_keys() {
  local wid=$1
  shift
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  [ $# -eq 0 ] || xdotool key --delay 60 "$@"
}

# qb_wait_focus <title> <expected> [class]: until the probe's focus answer is the expected one
# (a control id, "window" or "elsewhere"); fails the test otherwise.
qb_wait_focus() {
  qb_until 5 qb_probe_says "$2" focus "$1" ${3:+"$3"} ||
    qb_fail "focus in '$1' is on '$(qb_probe focus "$1" ${3:+"$3"})', want '$2'"
}

# qb_control_text <title> <control id> [class]
qb_control_text() { qb_probe text "$@"; }

# The main window's caption before and after start-up.
QB_MAIN_CAPTION_SUFFIX=" - The most simple tool to find your right drivers."
qb_main_caption() { echo "Quillborne  $1$QB_MAIN_CAPTION_SUFFIX"; }

# qb_close_title <title>: asks the window to close; the program then ends by itself.
qb_close_title() { qb_probe close "$1" >/dev/null; }

# qb_close_main <title>: closes the started program's main window and waits up to 20 s for the
# program to end. Status 1: no window so titled; 2: the program did not end.
qb_close_main() {
  qb_close_title "$1" || return 1
  qb_wait_exit "$QB_PID" 20 || return 2
}

# qb_stop_main <caption>: closes the main window and waits for the program to end; fails the
# test otherwise.
qb_stop_main() {
  local status=0
  qb_close_main "$1" || status=$?
  [ "$status" != 1 ] || qb_fail "main window '$1' not found to close"
  [ "$status" != 2 ] || qb_fail "the program did not end after its window closed"
}

# qb_end_program <title>: as qb_close_main, for a test that notes a problem and goes on: a
# program that did not end by itself is then killed.
qb_end_program() {
  local status=0
  qb_close_main "$1" || status=$?
  [ "$status" = 0 ] || kill "$QB_PID" 2>/dev/null || true
  return "$status"
}

# Control ids of the main edition's windows.
QB_ID_LBL_PCNAME=205
QB_ID_LBL_MODEL=206
QB_ID_LBL_OS=207
QB_ID_IMAGE1=209
QB_ID_LABEL4=210
QB_ID_CHKBOX_INTERNET=212
QB_ID_TXT_EMAIL=101
QB_ID_TXT_PASSWORD=102

# qb_save_account <main wid> <main caption> <email> <password>: types both values into the
# account dialog (opened through "Already have an account?"), checks the boxes hold them as
# typed, and saves.
qb_save_account() {
  local main=$1 caption=$2 email=$3 password=$4 dialog="Account Information" box
  qb_click "$main" "$caption" 470 302
  box=$(qb_wait_window "$dialog" 10) || qb_fail "the account dialog did not open"
  qb_click "$box" "$dialog" 200 50
  xdotool key ctrl+a BackSpace
  xdotool type --delay 15 -- "$email"
  xdotool key Tab ctrl+a BackSpace
  xdotool type --delay 15 -- "$password"
  qb_until 5 test "$(qb_control_text "$dialog" $QB_ID_TXT_PASSWORD TfrmAccount)" = "$password" ||
    qb_fail "the password box holds '$(qb_control_text "$dialog" $QB_ID_TXT_PASSWORD TfrmAccount)'"
  [ "$(qb_control_text "$dialog" $QB_ID_TXT_EMAIL TfrmAccount)" = "$email" ] ||
    qb_fail "the e-mail box holds '$(qb_control_text "$dialog" $QB_ID_TXT_EMAIL TfrmAccount)'"
  qb_click "$box" "$dialog" 125 124
  qb_wait_gone "$dialog" 10 || qb_fail "the account dialog stayed open after Save"
}

# qb_wait_idle <caption>: the main window enabled again and "Please wait" hidden (a scan ended).
qb_wait_idle() {
  qb_until "${2:-60}" bash -c "[ \"\$(wine '$QB_PROBE' state '$1' 2>/dev/null | tr -d '\r' | cut -d' ' -f2)\" = enabled ] &&
    [ \"\$(wine '$QB_PROBE' state 'Please wait' 2>/dev/null | tr -d '\r' | cut -d' ' -f1)\" = hidden ]"
}

# qb_probe_says <expected> <probe arguments...>: the probe prints exactly that (for qb_until).
qb_probe_says() { [ "$(qb_probe "${@:2}")" = "$1" ]; }

# qb_front_is <class> <title>: that window is the foreground window (for qb_until).
qb_front_is() { qb_probe_says "$(printf '%s\t%s' "$1" "$2")" foreground; }

# qb_wait_front <class> <title> <what>: fails unless that window comes to the front within 5 s.
qb_wait_front() {
  qb_until 5 qb_front_is "$1" "$2" ||
    qb_fail "$3: '$(qb_probe foreground)' is in front, want the $1 '$2'"
}
