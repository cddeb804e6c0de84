#!/usr/bin/env bash
# Click-to-page time of both editions under Wine, for growing numbers of devices. Run on
# demand; no test runs it.
#
# For each device count N it makes a throw-away Wine prefix (on a display of its own) holding N
# extra present devices, each with a driver key and its five values. Then, round by round, it
# starts each edition afresh, clicks its scan picture and times the click until the page
# "driver.html" in %TEMP%\quillborne\ is written (the page's modification time, so the time is
# the program's own; Wine's browser only records the page's address and opens nothing). Each
# round alternates which edition goes first, so both meet the same load on a busy machine.
# The best run of each edition counts; every run also reports the CPU seconds that the program,
# wineserver and Xvfb spent between the click and the page.
#
#   bench/scan_speed_wine.sh [--devices "100 1000 10000"] [--runs 3] [--portable-runs R]
#                            [--timeout 600] [--portable-timeout T] [--editions "main portable"]
#                            [--bin DIR] [--tools DIR] [--results FILE]
#
#   --bin DIR       the programs to time (default build/win64 of this checkout): Quillborne.exe
#                   and quillborne_portable.exe, e.g. a copy of an older build
#   --tools DIR     qb_test_devices.exe and qb_window_probe.exe of this checkout (default
#                   build/win64, else build/win32)
#   --timeout T     seconds a run may take from the click; a slower run is reported as timed
#                   out, and that edition is not run again at this or a larger device count
#   --results FILE  also writes every run as a tab-separated line
#   --long-value L  then, in the same prefix, times each edition again, taking turns: a run as
#                   before and a run with one more device whose DriverVersion is L digits and
#                   dots; prints what that one value adds
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
devices="100 1000 10000"
runs=3
portable_runs=""
timeout=600
portable_timeout=""
editions="main portable"
bin="$repo/build/win64"
tools=""
results_copy=""
long_value=""
QB_LONG_CLASS="{4d36e97d-e325-11ce-bfc1-08002be10318}"  # the System class

usage() {
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
}

positive() {
  [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "$1 wants a positive whole number, got '$2'" >&2; exit 2; }
}

while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --devices) devices=$2 ;;
    --runs) runs=$2 ;;
    --portable-runs) portable_runs=$2 ;;
    --timeout) timeout=$2 ;;
    --portable-timeout) portable_timeout=$2 ;;
    --editions) editions=$2 ;;
    --long-value) long_value=$2 ;;
    --bin) bin=$(cd "$2" && pwd) ;;
    --tools) tools=$(cd "$2" && pwd) ;;
    --results) results_copy=$2 ;;
    *) usage ;;
  esac
  shift 2
done
: "${portable_runs:=$runs}" "${portable_timeout:=$timeout}"
if [ -z "$tools" ]; then
  tools="$repo/build/win64"
  [ -f "$tools/qb_test_devices.exe" ] || [ ! -f "$repo/build/win32/qb_test_devices.exe" ] ||
    tools="$repo/build/win32"
fi
positive --runs "$runs"
positive --portable-runs "$portable_runs"
positive --timeout "$timeout"
[ -z "$long_value" ] || positive --long-value "$long_value"
positive --portable-timeout "$portable_timeout"
for n in $devices; do positive --devices "$n"; done
devices=$(printf '%s\n' $devices | sort -n -u | tr '\n' ' ')
devices=${devices% }
[ -n "${devices// /}" ] || usage
for e in $editions; do
  case "$e" in
    main | portable) ;;
    *) echo "unknown edition '$e' (main, portable)" >&2; exit 2 ;;
  esac
done

. "$repo/scripts/platform.sh"
qb_select_wine

# The machine a Windows program is built for: i386 or x86-64.
pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  case "$(od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' ')" in
    014c) echo i386 ;;
    8664) echo x86-64 ;;
    *) echo unknown ;;
  esac
}

programs=()
for e in $editions; do
  [ "$e" = main ] && programs+=("$bin/Quillborne.exe") || programs+=("$bin/quillborne_portable.exe")
done
for program in "${programs[@]}" "$tools/qb_test_devices.exe" "$tools/qb_window_probe.exe"; do
  [ -f "$program" ] || { echo "missing $program (build: ./scripts/build.sh win64)" >&2; exit 1; }
  if [ "$(pe_machine "$program")" = i386 ] && ! qb_win32_runs; then
    echo "$program is a 32-bit program, and $(qb_no_win32_reason): use the win64 build" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-scan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"
: >"$results"
clock_ticks=$(getconf CLK_TCK)

now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# --- inside one prefix -------------------------------------------------------------------------

# User plus system CPU ticks of a process (fields 14 and 15 of /proc/PID/stat); 0 once it ended.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  stat=${stat##*) }  # the name may hold spaces; fields 3 onwards follow ") "
  set -- $stat
  echo $((${12} + ${13}))
}

ticks_as_seconds() { awk -v t="$1" -v hz="$clock_ticks" 'BEGIN { printf "%.2f", t / hz }'; }

# The wineserver of this prefix (other prefixes on this machine have their own).
prefix_wineserver() {
  local dir
  for dir in /proc/[0-9]*; do
    case "$(cat "$dir/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      { echo "${dir#/proc/}"; return 0; }
  done
  return 1
}

# Waits until the program has used no more than a tick of CPU for half a second (its start-up is
# over), at most the given seconds.
settle() {
  local pid=$1 deadline=$((SECONDS + $2)) quiet=0 before after
  before=$(cpu_ticks "$pid")
  while [ "$quiet" -lt 2 ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.25
    after=$(cpu_ticks "$pid")
    if [ $((after - before)) -le 1 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    before=$after
  done
}

# The number of devices a page lists, decoded by the service's own code.
page_devices() {
  PYTHONPATH="$repo/service" python3 - "$1" <<'PY' 2>/dev/null || echo "?"
import sys
from quillborne_service import page_form
from quillborne_service.decoding import fields as scan_fields
form = page_form.read_form(open(sys.argv[1], "rb").read())
print(len(scan_fields.decode_scan(dict(form["fields"])).get("devices", [])))
PY
}

# end_program <pid> <caption>: asks the window to close, ends the process when it does not.
end_program() {
  local pid=$1 caption=$2
  qb_close_title "$caption" 2>/dev/null || true
  qb_wait_exit "$pid" 30 || { kill "$pid" 2>/dev/null || true; qb_wait_exit "$pid" 10 || true; }
}

# measure <edition> <round> <timeout>: one run; appends its line to the results.
measure() {
  local edition=$1 round=$2 limit=$3 exe caption point
  if [ "$edition" = main ]; then
    exe="$bin/Quillborne.exe" caption=$(qb_main_caption 6.0.001) point="312 164"
  else
    exe="$bin/quillborne_portable.exe" caption=$QB_P_CAPTION point=$QB_P_PICTURE1_AT
  fi
  rm -f "$page"
  : >"$QB_P_BROWSED"
  local started pid wid startup
  started=$(now)
  (cd "$QB_TEST_DIR" && exec wine "$exe") >/dev/null 2>&1 &
  pid=$!  # Wine's loader runs the program in this very process
  QB_PIDS+=("$pid")
  wid=$(qb_wait_window "$caption" "$limit") ||
    qb_fail "$edition: no window '$caption' within $limit s"
  startup=$(seconds_between "$started" "$(now)")
  settle "$pid" "$limit"

  local target
  target=$(qb_p_screen_point "$wid" "$caption" "$point")
  xdotool mousemove $target
  sleep 0.2
  [ ! -e "$page" ] || qb_fail "$edition: a page was written before the click"
  kill -0 "$wineserver" 2>/dev/null || qb_fail "the prefix's wineserver $wineserver has ended"
  local prog0 ws0 x0 clicked status=ok seen="" prog1 ws1 x1
  prog0=$(cpu_ticks "$pid") ws0=$(cpu_ticks "$wineserver") x0=$(cpu_ticks "$QB_XVFB_PID")
  clicked=$(now)
  xdotool click 1
  local deadline=$((SECONDS + limit))
  while :; do
    if [ -z "$seen" ] && [ -s "$page" ]; then
      seen=$(now)
      prog1=$(cpu_ticks "$pid") ws1=$(cpu_ticks "$wineserver") x1=$(cpu_ticks "$QB_XVFB_PID")
    fi
    # Written to the end: the program has handed it to the browser, or it stopped growing.
    [ -n "$seen" ] && [ -s "$QB_P_BROWSED" ] && break
    [ -n "$seen" ] && [ "$(seconds_between "$seen" "$(now)" | tr -d .)" -ge 200 ] && break
    kill -0 "$pid" 2>/dev/null || { status=failed; break; }
    if [ "$SECONDS" -ge "$deadline" ]; then
      status=timeout
      prog1=$(cpu_ticks "$pid") ws1=$(cpu_ticks "$wineserver") x1=$(cpu_ticks "$QB_XVFB_PID")
      break
    fi
    sleep 0.05
  done

  local took="" prog="" ws="" xvfb="" listed="" note=""
  if [ "$status" != failed ]; then  # until the page, or until the time ran out
    prog=$(ticks_as_seconds $((prog1 - prog0)))
    ws=$(ticks_as_seconds $((ws1 - ws0)))
    xvfb=$(ticks_as_seconds $((x1 - x0)))
  fi
  if [ "$status" = ok ]; then
    took=$(seconds_between "$clicked" "$(stat -c %.9Y "$page")")
    cp "$page" "$QB_TEST_DIR/page.html"
    qb_until 30 test -s "$QB_P_BROWSED" || true  # the scan's last step, before the window closes
    end_program "$pid" "$caption"
    # A scan that left devices out would look fast: the page must list every present one.
    listed=$(page_devices "$QB_TEST_DIR/page.html")
    [ "$listed" = "$total" ] || note="   THE PAGE LISTS $listed DEVICES, NOT $total"
    printf '  N=%s %-8s round %s: %6s s   CPU: program %s s, wineserver %s s, Xvfb %s s' \
      "$count" "$edition" "$round" "$took" "$prog" "$ws" "$xvfb" >&2
    printf '   (start-up %s s)%s\n' "$startup" "$note" >&2
  else
    kill "$pid" 2>/dev/null || true
    qb_wait_exit "$pid" 20 || true
    if [ "$status" = timeout ]; then
      printf '  N=%s %-8s round %s: timed out (> %s s)   CPU until then: program %s s, ' \
        "$count" "$edition" "$round" "$limit" "$prog" >&2
      printf 'wineserver %s s, Xvfb %s s\n' "$ws" "$xvfb" >&2
    else
      printf '  N=%s %-8s round %s: the program ended without a page\n' \
        "$count" "$edition" "$round" >&2
    fi
  fi
  printf 'run\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$count" "$edition" "$round" \
    "$status" "$took" "$prog" "$ws" "$xvfb" "$startup" "$limit" "$listed" >>"$results"
}

# long_rounds <editions...>: each edition in turn, a run as before and a run with one device
# more, whose DriverVersion is $long_value digits and dots; then the best of each and the
# difference. These runs are kept apart from the table's ("long" lines in the results).
long_rounds() {
  local key="$QB_LONG_CLASS\\9999" edition round best_plain best_long
  for ((round = 1; round <= runs; round++)); do
    for edition in "$@"; do
      measure "$edition" "P$round" "$timeout"
      sed -i '$ s/^run\t/long\t/' "$results"
      wine "$tools/qb_test_devices.exe" add QBLONG "Long Version Device" 'ROOT\QBLONG' "$key" \
        >/dev/null 2>&1 || qb_fail "could not add the long-value device"
      wine "$tools/qb_test_devices.exe" values "$key" REG_SZ "long:$long_value:1." 1-15-2024 \
        "Quillborne Test" qbtest.inf 'ROOT\QBLONG' >/dev/null 2>&1 ||
        qb_fail "could not write the long DriverVersion"
      total=$((total + 1))
      measure "$edition" "L$round" "$timeout"
      sed -i '$ s/^run\t/long\t/' "$results"
      wine "$tools/qb_test_devices.exe" remove QBLONG >/dev/null 2>&1 ||
        qb_fail "could not remove the long-value device"
      total=$((total - 1))
    done
  done
  for edition in "$@"; do
    best_plain=$(awk -F'\t' -v n="$count" -v e="$edition" '$1 == "long" && $2 == n && $3 == e &&
      $4 ~ /^P/ && $5 == "ok" { if (b == "" || $6 < b) b = $6 } END { print b }' "$results")
    best_long=$(awk -F'\t' -v n="$count" -v e="$edition" '$1 == "long" && $2 == n && $3 == e &&
      $4 ~ /^L/ && $5 == "ok" { if (b == "" || $6 < b) b = $6 } END { print b }' "$results")
    printf 'N=%s %-8s with a %s-character DriverVersion: %s s, without: %s s, it adds %s s\n' \
      "$count" "$edition" "$long_value" "${best_long:-?}" "${best_plain:-?}" \
      "$(awk -v a="${best_plain:-0}" -v b="${best_long:-0}" 'BEGIN { printf "%.2f", b - a }')" >&2
  done
}

# bench_prefix <N> <editions...>: a prefix with N extra devices, then the runs of each edition.
bench_prefix() {
  count=$1
  shift
  local made
  made=$(now)
  . "$repo/scripts/wine-env.sh"
  qb_start_env  # display, prefix, fonts, frames drawn by Wine, a wineserver kept warm
  QB_BIN=$tools
  . "$repo/tests/gui/lib.sh"
  . "$repo/tests/gui/portable_lib.sh"
  trap 'qb_cleanup; qb_env_cleanup' EXIT
  trap 'exit 130' INT TERM
  # The server qb_start_env leaves ends 3 s after its last client. One that stays for the whole
  # prefix meets every run warm, and its CPU time can be read across the runs.
  wineserver -w
  wineserver -p >/dev/null 2>&1
  wine cmd /c exit >/dev/null 2>&1
  local prefix_seconds
  prefix_seconds=$(seconds_between "$made" "$(now)")

  qb_p_record_browser  # records each page address it is given; posts nothing
  local ext
  for ext in .html .htm; do  # the prefix has no browser of its own to own .html
    wine reg add "HKCR\\$ext" /ve /t REG_SZ /d htmlfile /f >/dev/null 2>&1
  done
  printf '; Quillborne benchmark driver\r\n' >"$WINEPREFIX/drive_c/windows/inf/qbtest.inf"
  local temp_dir
  temp_dir=$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
  temp_dir=$(wine winepath -u "$temp_dir" 2>/dev/null | tr -d '\r')
  page="$temp_dir/quillborne/driver.html"

  local devices_tool="$tools/qb_test_devices.exe" base bulk_line
  base=$(wine "$devices_tool" count | tr -d '\r')
  bulk_line=$(wine "$devices_tool" bulk QBB "$count" | tr -d '\r') ||
    qb_fail "could not add $count devices: $bulk_line"
  total=$(wine "$devices_tool" count | tr -d '\r')
  [ "$total" -eq $((base + count)) ] ||
    qb_fail "$total present devices after adding $count to $base"
  wineserver=$(qb_until 5 prefix_wineserver) || qb_fail "no wineserver of $WINEPREFIX"
  printf 'N=%s: prefix made in %s s (%s devices of its own); %s\n' \
    "$count" "$prefix_seconds" "$base" "$bulk_line" >&2
  printf 'prefix\t%s\t%s\t%s\t%s\n' "$count" "$base" "$prefix_seconds" "$bulk_line" >>"$results"

  # Round by round, the editions take turns going first.
  local round order edition limit wanted
  for ((round = 1; round <= (runs > portable_runs ? runs : portable_runs); round++)); do
    order="$*"
    [ $((round % 2)) -eq 0 ] && order=$(printf '%s\n' "$@" | tac | tr '\n' ' ')
    for edition in $order; do
      wanted=$runs limit=$timeout
      [ "$edition" = portable ] && wanted=$portable_runs limit=$portable_timeout
      [ "$round" -le "$wanted" ] || continue
      # An edition that timed out once is not run again at this count.
      grep -qP "^run\t$count\t$edition\t[0-9]+\ttimeout\t" "$results" && continue
      measure "$edition" "$round" "$limit"
    done
  done
  [ -z "$long_value" ] || long_rounds "$@"
}

# --- all counts, then the table -------------------------------------------------------------------

plan=""
for e in $editions; do
  [ "$e" = main ] && plan+="; main: best of $runs" || plan+="; portable: best of $portable_runs"
done
printf 'Timing %s (%s) with devices: %s%s\n' "$bin" "$(pe_machine "${programs[0]}")" \
  "$devices" "$plan" >&2
failed=""
for n in $devices; do
  todo=""
  for e in $editions; do
    # An edition that timed out at a smaller count would only time out again.
    if grep -qP "^run\t[0-9]+\t$e\t[0-9]+\ttimeout\t" "$results"; then
      printf 'skipped\t%s\t%s\n' "$n" "$e" >>"$results"
    else
      todo+=" $e"
    fi
  done
  [ -n "$todo" ] || continue
  # Each count in a subshell of its own, whose exit removes its prefix and display. A failure
  # stops the benchmark; the table shows what was measured until then.
  set +e
  (set -e; bench_prefix "$n" $todo)
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    failed=$n
    echo "the benchmark with $n devices failed" >&2
    break
  fi
done
[ -z "$results_copy" ] || cp "$results" "$results_copy"

python3 - "$results" "$bin" "$editions" <<'PY'
import sys

results, program_dir, editions = sys.argv[1], sys.argv[2], sys.argv[3].split()
prefixes, runs, skipped = {}, {}, set()
for line in open(results):
    f = line.rstrip("\n").split("\t")
    if f[0] == "prefix":
        prefixes[int(f[1])] = (int(f[2]), f[3], f[4])
    elif f[0] == "run":
        runs.setdefault((int(f[1]), f[2]), []).append(f[3:])
    elif f[0] == "skipped":
        skipped.add((int(f[1]), f[2]))
counts = sorted(set(prefixes) | {n for n, _ in skipped})


def best(n, edition):
    """(seconds or None, the text of the cell)"""
    done = runs.get((n, edition), [])
    times = [float(r[2]) for r in done if r[1] == "ok"]
    timed_out = [r for r in done if r[1] == "timeout"]
    if (n, edition) in skipped:
        return None, "not run (timed out with fewer)"
    if timed_out and not times:
        return None, "timed out (> %s s)" % timed_out[0][7]
    if not times:
        return None, "failed" if done else "-"
    text = "%.2f" % min(times)
    want = str(prefixes[n][0] + n)
    if any(r[8] != want for r in done if r[1] == "ok"):
        text += " (a page lists other devices)"
    if len(times) > 1:
        text += " (of %d)" % len(times)
    if timed_out:
        text += ", 1 timed out"
    return min(times), text


print("Click to page written, best run in seconds (programs: %s)" % program_dir)
print("%-22s %-32s %s" % ("devices in all", "main", "portable"))
table = {}
for n in counts:
    base = prefixes.get(n, (None,))[0]
    label = "%d (%d + %d)" % (base + n, base, n) if base is not None else "? + %d" % n
    cells = []
    for edition in ("main", "portable"):
        seconds, text = best(n, edition) if edition in editions else (None, "not run")
        table[(n, edition)] = seconds
        cells.append(text)
    print(("%-22s %-32s %s" % (label, cells[0], cells[1])).rstrip())


def per_device(edition, a, b):
    ta, tb = table.get((a, edition)), table.get((b, edition))
    return None if ta is None or tb is None else 1000.0 * (tb - ta) / (b - a)


def ms(value):
    return "-" if value is None else "%.2f" % value


def ratio(p, m):
    return "-" if p is None or m is None or m <= 0 else "%.1f" % (p / m)


if len(counts) > 1:
    print()
    print("Cost per extra device in ms: between consecutive counts, and since the smallest (%d)"
          % counts[0])
    row = "%-16s %-10s %-10s %-10s %-10s %s"
    print(row % ("extra devices", "main", "main", "portable", "portable", "portable/main"))
    print(row % ("", "step", "since", "step", "since", "step, since"))
    for a, b in zip(counts, counts[1:]):
        m_step, p_step = per_device("main", a, b), per_device("portable", a, b)
        m_since, p_since = per_device("main", counts[0], b), per_device("portable", counts[0], b)
        print(row % (
            "%d -> %d" % (a, b), ms(m_step), ms(m_since), ms(p_step), ms(p_since),
            "%s, %s" % (ratio(p_step, m_step), ratio(p_since, m_since))))

print()
print("Every run: seconds from the click; CPU seconds meanwhile of the program / wineserver / Xvfb")
for (n, edition), done in sorted(runs.items()):
    for r in done:
        round_, status, took, prog, ws, xvfb, startup, limit, listed = r
        if status == "ok":
            want = prefixes[n][0] + n
            print("  %6d %-8s round %s: %8s s   CPU %7s / %6s / %6s   (start-up %s s)%s"
                  % (n, edition, round_, took, prog, ws, xvfb, startup,
                     "" if listed == str(want) else
                     "   THE PAGE LISTS %s DEVICES, NOT %d" % (listed, want)))
        elif status == "timeout":
            print("  %6d %-8s round %s: timed out (> %s s)   CPU %7s / %6s / %6s until then"
                  % (n, edition, round_, limit, prog, ws, xvfb))
        else:
            print("  %6d %-8s round %s: the program ended without a page" % (n, edition, round_))
print()
print("Prefixes")
for n in sorted(prefixes):
    base, made, bulk = prefixes[n]
    print("  %6d extra devices: prefix made in %s s; %s" % (n, made, bulk))
PY
[ -z "$failed" ]
