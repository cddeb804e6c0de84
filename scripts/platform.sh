# Sourced by setup.sh, run.sh, test.sh and wine-env.sh: can this machine run 32-bit x86
# programs, and which Wine commands to use.
# Some machines have the kernel's 32-bit emulation switched off: every 32-bit program, the
# 32-bit Wine loader included, fails with "Exec format error". There only the 64-bit loader
# works, so every Wine command goes to it. QUILLBORNE_NO_WIN32=1 takes that path anywhere.

QB_SCRIPTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A 96-byte static 32-bit x86 Linux program that exits with code 42 (no library needed).
qb_write_elf32_probe() {
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'
  printf '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08'
  printf '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00'
  printf '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80'
}

# Runs the probe once per process tree; the answer is kept in QB_WIN32_RUNS (yes/no).
qb_probe_win32() {
  [ -n "${QB_WIN32_RUNS:-}" ] && return 0
  local dir rc=1
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qb-elf32.XXXXXX")
  qb_write_elf32_probe >"$dir/probe" && chmod +x "$dir/probe"
  "$dir/probe" >/dev/null 2>&1 || rc=$?
  rm -rf "$dir"
  if [ "$rc" -eq 42 ]; then QB_WIN32_RUNS=yes; else QB_WIN32_RUNS=no; fi
  export QB_WIN32_RUNS
}

# True when 32-bit Windows programs can run here (and are not switched off by the user).
qb_win32_runs() {
  [ "${QUILLBORNE_NO_WIN32:-}" = 1 ] && return 1
  qb_probe_win32
  [ "$QB_WIN32_RUNS" = yes ]
}

# Why the 32-bit runs are left out, in a few words.
qb_no_win32_reason() {
  if [ "${QUILLBORNE_NO_WIN32:-}" = 1 ]; then
    echo "QUILLBORNE_NO_WIN32=1 is set"
  else
    echo "this machine cannot run 32-bit programs"
  fi
}

# Sends wine, wineboot, wineserver and the other Wine commands to the 64-bit loader when
# 32-bit programs cannot run; changes nothing otherwise.
qb_select_wine() {
  qb_win32_runs && return 0
  case ":$PATH:" in
    *":$QB_SCRIPTS_DIR/wine64-only:"*) ;;
    *) PATH="$QB_SCRIPTS_DIR/wine64-only:$PATH" ;;
  esac
  export PATH WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
}

# qb_wine_reg_add ARGS...: `wine reg add ARGS /f`, tried up to three times: a Wine command
# started while the previous test's programs are still ending can fail at once. On failure the
# last attempt's error text goes to stderr.
qb_wine_reg_add() {
  local attempt err
  for attempt in 1 2 3; do
    err=$(wine reg add "$@" /f 2>&1 >/dev/null) && return 0
    sleep 1
  done
  printf 'wine reg add %s: %s\n' "$1" "${err:-no error text}" >&2
  return 1
}
