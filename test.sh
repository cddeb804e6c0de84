#!/usr/bin/env bash
# Installs what is missing, builds every preset, and runs every test:
# native unit tests (also under AddressSanitizer and UBSan), a short run of every fuzz target,
# adapter tests under Wine (32- and 64-bit), GUI and end-to-end tests under Xvfb.
# Where this machine cannot run 32-bit programs (or QUILLBORNE_NO_WIN32=1), the 32-bit build is
# still compiled and linked, and its test suites are reported as skipped.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh
./scripts/build.sh native native-asan fuzz win32 win64

. scripts/wine-env.sh  # also routes Wine commands (scripts/platform.sh)
qb_start_env

passed=0
failed=0
skipped=0
status=0
skip_notes=()

# run_preset <preset>: runs its tests and adds ctest's counts to the totals.
run_preset() {
  local preset=$1 log summary total bad skip
  echo "== $1 tests"
  log="$QB_RUN_DIR/ctest-$preset.log"
  ctest --test-dir "build/$preset" --output-on-failure -j2 2>&1 | tee "$log" || status=1
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$summary" ]; then
    echo "no test summary from the $preset tests" >&2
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
  [ "$skip" -eq 0 ] || skip_notes+=("$preset: $skip skipped (reasons above)")
}

# skip_win32 <reason>: counts the 32-bit suites as skipped. They hold the same tests as the
# 64-bit ones (the same sources), so the 64-bit list names them.
skip_win32() {
  local count
  count=$(ctest --test-dir build/win64 -N 2>/dev/null | grep -cE '^[[:space:]]*Test +#' || true)
  echo "== win32 tests: skipped, $1 ($count tests; the win32 build was compiled and linked)"
  skipped=$((skipped + count))
  skip_notes+=("win32: $count skipped, $1")
}

run_preset native
run_preset native-asan
run_preset fuzz
if qb_win32_runs; then
  run_preset win32
  run_preset win64
else
  run_preset win64
  skip_win32 "$(qb_no_win32_reason)"
fi

echo
for note in "${skip_notes[@]}"; do echo "Skipped: $note"; done
echo "Total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
