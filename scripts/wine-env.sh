# Sourced by test.sh and run.sh: a private X display and a throw-away Wine prefix for this run.
# Sets DISPLAY (unless QB_USE_DISPLAY keeps the user's), WINEPREFIX and QB_RUN_DIR; removes them on exit.
# Where 32-bit programs cannot run, every Wine command goes to the 64-bit loader (platform.sh).
. "$(dirname "${BASH_SOURCE[0]}")/platform.sh"
qb_select_wine

. "$(dirname "${BASH_SOURCE[0]}")/test-prefix.sh"

# qb_start_xvfb: starts Xvfb on the first free display number and exports DISPLAY. Runs started
# side by side may try the same number; one server gets the number's lock file, which names it,
# and the others end. The number is ours only when the lock names our server: an answer on the
# number proves nothing, and two test lanes were once both given :90 when the losing server was
# slow to start and the winner answered for it. (Xvfb's -displayfd takes no lock file and finds
# numbers free by their sockets, which each lane's network namespace has apart.)
qb_start_xvfb() {
  local n i owner
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QB_XVFB_PID=$!
    for i in $(seq 300); do
      kill -0 "$QB_XVFB_PID" 2>/dev/null || break
      # The lock file appears whole (the server links it into place) holding its owner's pid.
      owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X${n}-lock" || true)
      [ -z "$owner" ] || [ "$owner" = "$QB_XVFB_PID" ] || break
      if [ -n "$owner" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$QB_XVFB_PID" >/dev/null 2>&1 || true
    wait "$QB_XVFB_PID" 2>/dev/null || true
    QB_XVFB_PID=
  done
  echo "no free X display number" >&2
  return 1
}

qb_env_cleanup() {
  [ -n "${WINEPREFIX:-}" ] && WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  [ -n "${QB_XVFB_PID:-}" ] && kill "$QB_XVFB_PID" >/dev/null 2>&1 || true
  [ -n "${QB_RUN_DIR:-}" ] && [ -z "${QB_KEEP_RUN_DIR:-}" ] && rm -rf "$QB_RUN_DIR"
  return 0
}

qb_start_env() {
  QB_RUN_DIR=$(mktemp -d /tmp/quillborne-run.XXXXXX)
  export QB_RUN_DIR
  trap qb_env_cleanup EXIT

  if [ -z "${QB_USE_DISPLAY:-}" ]; then
    qb_start_xvfb || return 1
  fi

  export WINEPREFIX="$QB_RUN_DIR/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >/dev/null 2>&1
  wineserver -w
  qb_prepare_test_prefix
  # Wine draws its own frames: windows close at once and the X window is the whole window.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  . "$(dirname "${BASH_SOURCE[0]}")/prefix-fonts.sh" && qb_prepare_prefix_fonts
  # Keep one wineserver alive for the whole run, so no test pays for a cold start. The server the
  # set-up used must end first: a second one is refused while it runs, and it would end by
  # itself 3 s after its last program.
  wineserver -w
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit >/dev/null 2>&1
  # Start WMI once: two programs that start it at the same moment can leave one of them waiting
  # for a minute (seen in a test run).
  wine wmic computersystem get name >/dev/null 2>&1 || true
  qb_hold_desktop
}

# qb_hold_desktop: keeps the prefix's desktop open until this shell ends. Wine closes a desktop
# about 2 s after its last program ended, and its explorer.exe with it; the next program starts
# a new one. A program started as the old one was going once found no display driver ("The
# explorer process failed to start"; no window in 90 s). A console program that waits on a
# pipe this shell holds open keeps the desktop, and one explorer.exe, for the whole run.
# It returns once that desktop stands: the explorer.exe is inherited from whichever program
# starts it, with its output, so one started by a test would hold ctest's pipe from that test
# for the whole run (ctest then waits on it until its time-out; seen in a test run).
qb_hold_desktop() {
  local fifo="$QB_RUN_DIR/desktop-hold"
  mkfifo "$fifo" || return 1
  exec {QB_DESKTOP_HOLD_FD}<>"$fifo"
  wine cmd /c pause <"$fifo" >/dev/null 2>&1 &
  qb_wait_desktop_held
}

# qb_prefix_pids <pattern>: the processes of this run's prefix whose command line matches.
qb_prefix_pids() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid"
  done
  return 0
}

# qb_wait_desktop_held: waits until the holding program runs and one explorer.exe has outlived
# Wine's closing delay beside it, which only a held desktop does.
qb_wait_desktop_held() {
  local i desktop
  for i in $(seq 60); do
    desktop=$(qb_prefix_pids 'explorer.exe /desktop')
    if [ -n "$(qb_prefix_pids 'cmd.exe /c pause')" ] && [ -n "$desktop" ]; then
      sleep 3
      [ "$(qb_prefix_pids 'explorer.exe /desktop')" = "$desktop" ] && return 0
    else
      sleep 1
    fi
  done
  echo "the desktop of $WINEPREFIX is not held: a program started now may start it" >&2
  return 1
}
