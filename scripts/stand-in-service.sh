# Sourced by run.sh and tests/gui/e2e_lib.sh: the stand-in analysis service (service/server.py)
# started in the background, and asked over HTTP.
#
#   qb_service_port_of ADDRESS     the port in "http://127.0.0.1:47811" (80 when none is given)
#   qb_service_launch PORT DB PORT_FILE LOG
#                                  starts the service; sets QB_SERVICE_PID. True once it wrote
#                                  its port to PORT_FILE, false when it ended first (QB_SERVICE_PID
#                                  is then empty; LOG says why)
#   qb_service_port_in_use LOG     the service of LOG ended because its port is taken
#   qb_service_get URL             the body of a GET
#   qb_service_json EXPR < JSON    a Python expression over the parsed JSON `j`, printed
#   qb_service_scan_count URL      the number of scans the service at URL holds (false when none
#                                  answers there)
#   qb_service_wait_for_count URL N SECONDS [PID]
#                                  waits until the service holds N scans or more and prints the
#                                  count; false after SECONDS, or as soon as process PID ended

QB_SERVICE_SERVER="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/service/server.py"

qb_service_port_of() {
  local hostport=${1#*://}
  hostport=${hostport%%/*}
  case "$hostport" in
    *:*) printf '%s\n' "${hostport##*:}" ;;
    *) printf '80\n' ;;
  esac
}

qb_service_launch() {
  local port=$1 db=$2 port_file=$3 log=$4 i
  rm -f "$port_file"
  python3 "$QB_SERVICE_SERVER" --port "$port" --db "$db" --port-file "$port_file" >"$log" 2>&1 &
  QB_SERVICE_PID=$!
  for i in $(seq 100); do
    [ -s "$port_file" ] && return 0
    kill -0 "$QB_SERVICE_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$port_file" ] && return 0
  # Ended, or silent for 10 s: either way no service. Its failure must not end a script run
  # with -e.
  kill "$QB_SERVICE_PID" 2>/dev/null || true
  wait "$QB_SERVICE_PID" 2>/dev/null || true
  QB_SERVICE_PID=""
  return 1
}

qb_service_port_in_use() { grep -q "Address already in use" "$1"; }

qb_service_get() {
  python3 -c 'import sys, urllib.request
sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=10).read().decode())' "$1"
}

qb_service_json() {
  python3 -c 'import json, sys
j = json.load(sys.stdin)
print(eval(sys.argv[1]))' "$1"
}

qb_service_scan_count() {
  local body
  body=$(qb_service_get "$1/scans.json" 2>/dev/null) || return 1
  qb_service_json 'len(j)' <<<"$body" 2>/dev/null
}

qb_service_wait_for_count() {
  local url=$1 want=$2 seconds=$3 pid=${4:-} i count
  for i in $(seq $((seconds * 5))); do
    count=$(qb_service_scan_count "$url" || echo 0)
    if [ "$count" -ge "$want" ]; then
      printf '%s\n' "$count"
      return 0
    fi
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
