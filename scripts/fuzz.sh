#!/usr/bin/env bash
# Usage: scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz preset and runs every fuzz target, or only the named ones (e.g. hdsn), for
# the given seconds each (default 60), one after the other, starting from the seeds in
# fuzz/corpus/<target>/. New inputs are kept in build/fuzz/corpus/<target>/; a failing input
# is saved in build/fuzz/findings/. Prints each target's executions per second and total
# executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
for name in "$@"; do
  [ -f "fuzz/${name}_fuzz.cpp" ] || { echo "no fuzz target named $name" >&2; exit 2; }
done
./scripts/build.sh fuzz >/dev/null
programs=()
for name in "$@"; do programs+=("build/fuzz/${name}_fuzz"); done
[ $# -gt 0 ] || programs=(build/fuzz/*_fuzz)
mkdir -p build/fuzz/findings
status=0
printf '%-20s %10s %14s %s\n' target exec/s executions result
for program in "${programs[@]}"; do
  name=$(basename "$program" _fuzz)
  log=build/fuzz/findings/$name.log
  mkdir -p "build/fuzz/corpus/$name"
  result=passed
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$name-" \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1 || { result="FAILED (see $log)"; status=1; }
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  printf '%-20s %10s %14s %s\n' "$name" "${rate:-?}" "${runs:-?}" "$result"
done
exit $status
