#!/usr/bin/env bash
# Makes the README's pictures (docs/images) from the project's own runs: ./run.sh without a
# display, in a data folder of its own, gives the main window before the click; the report of
# the scan it posted is then laid out by headless Chromium at 1280 x 900 px.
# Usage: scripts/docs_pictures.sh   (about two minutes; commit the pictures it leaves)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stand-in-service.sh

work=$(mktemp -d /tmp/quillborne-pictures.XXXXXX)
QB_SERVICE_PID=
finish() {
  [ -z "$QB_SERVICE_PID" ] || kill "$QB_SERVICE_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

echo "running ./run.sh without a display (its output in $work/run.log)"
env -u DISPLAY XDG_DATA_HOME="$work" ./run.sh >"$work/run.log" 2>&1 || {
  tail -n 20 "$work/run.log" >&2
  exit 1
}
mkdir -p docs/images
cp "$work/quillborne/screenshot-Quillborne-before-scan.png" docs/images/main-window.png

qb_service_launch 0 "$work/quillborne/scans.sqlite" "$work/port" "$work/service.log" ||
  { cat "$work/service.log" >&2; exit 1; }
browser=$(command -v chromium || echo /usr/lib/chromium/chromium)
"$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --window-size=1280,900 \
  --screenshot="$PWD/docs/images/report.png" "http://127.0.0.1:$(cat "$work/port")/scans/1" \
  >"$work/chromium.log" 2>&1
ls -l docs/images/main-window.png docs/images/report.png
