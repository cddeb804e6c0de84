#!/usr/bin/env bash
# Runs tests of one Windows build in a lane of their own, so that lanes can run side by side:
# a network namespace with its own loopback (the programs post to the stand-in service's fixed
# port, which each lane then has for itself), an X display and a Wine prefix.
# Usage: scripts/test-lane.sh PRESET LOG [ctest arguments...]; ctest's output goes to LOG.
# `scripts/test-lane.sh --possible` tells whether this machine lets us make the namespace.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --possible ]; then
  unshare --net sh -c 'ip link set lo up && ip link add qb0 type veth peer name qb1' >/dev/null 2>&1
  exit
fi
preset=$1 log=$2
shift 2
if [ -z "${QB_IN_LANE:-}" ]; then
  exec unshare --net env QB_IN_LANE=1 "$0" "$preset" "$log" "$@"
fi
exec >"$log" 2>&1  # everything the lane says, its set-up too, goes to its log
ip link set lo up
# A network adapter with an address and a MAC, as a computer has (the portable edition's hardware
# serial is its MAC text); its other end stays in the lane too.
ip link add qb0 address 02:51:42:00:00:01 type veth peer name qb1
ip address add 10.251.0.1/24 dev qb0
ip link set qb1 up
ip link set qb0 up
. scripts/wine-env.sh
# Each step of the set-up is tried; what fails is said in the log and the tests still run (a
# test that needs what is missing fails and says so).
set +e
qb_start_env
echo "lane: display $DISPLAY, prefix $WINEPREFIX, set up in $SECONDS s"
# The lanes of one build share its folder, where ctest writes each Wine test program's list of
# tests (<program>[1]_tests.cmake) as it starts: a lane that read a list while another lane
# wrote it ran none of that program's tests and still passed (a CI run lost four that way). One
# lane lists at a time; the others then read the lists it wrote.
flock "build/$preset/.test-lists.lock" ctest --test-dir "build/$preset" -N >/dev/null
# A program whose list is empty would pass by running nothing: the lane ends without a summary,
# which the loop counts as a failure.
for list in "build/$preset"/*_tests.cmake; do
  grep -q 'add_test(' "$list" || { echo "lane: $list lists no tests"; exit 1; }
done
ctest --test-dir "build/$preset" --output-on-failure "$@"
status=$?
echo "lane: ended $SECONDS s after it started"
exit "$status"
