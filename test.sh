#!/usr/bin/env bash
# Installs what is missing, checks the style, builds every preset, and runs every test:
# native unit tests (also under AddressSanitizer and UBSan), a short run of every fuzz target,
# adapter tests under Wine (32- and 64-bit), GUI and end-to-end tests under Xvfb.
# Where this machine cannot run 32-bit programs (or QUILLBORNE_NO_WIN32=1), the 32-bit programs
# are still compiled and linked, and the 32-bit test suites are reported as skipped.
set -euo pipefail
cd "$(dirname "$0")"

# at <what>: a line of the loop's timeline, in minutes and seconds since it started.
at() { printf -- '-- %d:%02d %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }

./scripts/setup.sh
at "set-up done"
. scripts/platform.sh  # qb_win32_runs

passed=0
failed=0
skipped=0
status=0
skip_notes=()
QB_RUN_LOGS=$(mktemp -d /tmp/quillborne-logs.XXXXXX)
lane_pids=()
# A lane runs in a session of its own: on an early exit (a build that fails) it ends with all
# its programs.
end_lanes() {
  local pid
  for pid in "${lane_pids[@]}"; do kill -- "-$pid" >/dev/null 2>&1 || true; done
  rm -rf "$QB_RUN_LOGS"
}
trap end_lanes EXIT

# count_log <name> <log>: adds the counts of one ctest run's log to the totals.
count_log() {
  local name=$1 log=$2 summary total bad skip
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$summary" ]; then
    echo "no test summary from the $name tests: counted as one failure" >&2
    failed=$((failed + 1))
    status=1
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  # ctest counts a skipped test among the passed ones and lists it as "(Skipped)" below.
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled)\)$' "$log" || true)
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  [ "$bad" -eq 0 ] || status=1
  [ "$skip" -eq 0 ] || skip_notes+=("$name: $skip skipped (reasons above)")
}

# run_native <preset>: runs a Linux build's tests here and counts them.
run_native() {
  local log="$QB_RUN_LOGS/ctest-$1.log"
  echo "== $1 tests"
  ctest --test-dir "build/$1" --output-on-failure -j2 2>&1 | tee "$log" || status=1
  count_log "$1" "$log"
  at "$1 tests done"
}

# skip_win32 <reason>: counts the 32-bit suites as skipped. They hold the same tests as the
# 64-bit ones (the same sources), so the 64-bit list names them.
skip_win32() {
  local count
  count=$(ctest --test-dir build/win64 -N 2>/dev/null | grep -cE '^[[:space:]]*Test +#' || true)
  echo "== win32 tests: skipped, $1 ($count tests; the win32 programs were compiled and linked)"
  skipped=$((skipped + count))
  skip_notes+=("win32: $count skipped, $1")
}

# run_style: the style step (scripts/check_style.sh), in seconds before anything is built; each
# of its checks counts as one test. A failure is counted and the loop goes on.
run_style() {
  local log="$QB_RUN_LOGS/style.log" good bad
  echo "== style"
  scripts/check_style.sh 2>&1 | tee "$log" || status=1
  good=$(grep -c '^PASS ' "$log" || true)
  bad=$(grep -c '^FAIL ' "$log" || true)
  if [ "$good" -eq 0 ] && [ "$bad" -eq 0 ]; then
    echo "no result from the style step: counted as one failure" >&2
    bad=1
    status=1
  fi
  passed=$((passed + good))
  failed=$((failed + bad))
  at "style done"
}
run_style

wine_presets=(win64)
other_presets=(native native-asan fuzz)
if qb_win32_runs; then
  wine_presets=(win32 win64)
fi

# The Windows builds whose tests run here come first: their tests take longest, and their lanes
# start while the other presets build.
./scripts/build.sh "${wine_presets[@]}"
at "${wine_presets[*]} built"

# The Windows builds' tests spend much of their time waiting on windows, the browser and the
# service, so they run in lanes side by side (scripts/test-lane.sh), each build's tests split
# into QB_WINE_SHARDS shares, while the other presets build and the Linux builds' tests run
# here. Where no lane can be made, everything runs one after the other in one prefix.
shards=${QB_WINE_SHARDS:-2}
lanes=()
if [ "$shards" -gt 1 ] && scripts/test-lane.sh --possible; then
  for preset in "${wine_presets[@]}"; do
    for shard in $(seq "$shards"); do
      name="$preset-$shard-of-$shards"
      lanes+=("$name")
      setsid scripts/test-lane.sh "$preset" "$QB_RUN_LOGS/ctest-$name.log" -j2 \
        -I "$shard,,$shards" &
      lane_pids+=($!)
    done
  done
fi

# Beside running lanes the builds yield the processor to them: a test waits on windows and
# timers, and a starved one takes longer, keeps polling longer, or runs out of time.
beside_lanes=()
[ ${#lanes[@]} -eq 0 ] || beside_lanes=(nice -n 10)
"${beside_lanes[@]}" ./scripts/build.sh "${other_presets[@]}"
at "${other_presets[*]} built"
# Where the 32-bit tests cannot run, the 32-bit programs are still built: they are what ships.
# Their test programs are not, as nothing here could run them.
qb_win32_runs || "${beside_lanes[@]}" ./scripts/build.sh win32 --target Quillborne quillborne_portable
run_native native
run_native native-asan
run_native fuzz

if [ ${#lanes[@]} -gt 0 ]; then
  for i in "${!lanes[@]}"; do
    wait "${lane_pids[$i]}" || true
    lane_pids[$i]=""
    at "lane ${lanes[$i]} done"
    echo "== ${lanes[$i]} tests"
    cat "$QB_RUN_LOGS/ctest-${lanes[$i]}.log"
    count_log "${lanes[$i]}" "$QB_RUN_LOGS/ctest-${lanes[$i]}.log"
  done
else
  . scripts/wine-env.sh  # also routes Wine commands (scripts/platform.sh)
  qb_start_env
  trap 'qb_env_cleanup; end_lanes' EXIT
  for preset in "${wine_presets[@]}"; do
    echo "== $preset tests"
    ctest --test-dir "build/$preset" --output-on-failure -j2 2>&1 | tee "$QB_RUN_LOGS/ctest-$preset.log" || status=1
    count_log "$preset" "$QB_RUN_LOGS/ctest-$preset.log"
  done
fi
qb_win32_runs || skip_win32 "$(qb_no_win32_reason)"

echo
for note in "${skip_notes[@]}"; do echo "Skipped: $note"; done
echo "Total: $passed passed, $failed failed, $skipped skipped"
at "end"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
