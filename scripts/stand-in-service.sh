# Sourced by run.sh and tests/gui/e2e_lib.sh: the stand-in analysis service (the package
# service/quillborne_service, run as python3 -m quillborne_service.server) started in the
# background, and asked over HTTP.
#
#   QB_PYTHON                      the interpreter for the service and its tests: one that sees
#                                  Debian's python3-flask, python3-waitress and python3-jinja2
#                                  (scripts/setup.sh installs them), first /usr/bin/python3; the
#                                  python3 first on PATH may be another interpreter that does not
#                                  see Debian's packages. Set it to choose another.
#   qb_service_module MODULE ARGS  runs a module of the service's package (its commands:
#                                  quillborne_service.server, .catalog_command, .inspect_page)
#   qb_service_port_of ADDRESS     the port in "http://127.0.0.1:47811" (80 when none is given)
#   qb_service_launch PORT DB PORT_FILE LOG [OPTION...]
#                                  starts the service (OPTIONs go to its server); sets
#                                  QB_SERVICE_PID. True once it wrote its port to PORT_FILE, false
#                                  when it ended first (QB_SERVICE_PID is then empty; LOG says why)
#   qb_service_port_in_use LOG     the service of LOG ended because its port is taken
#   qb_service_get URL             the body of a GET
#   qb_service_json EXPR < JSON    a Python expression over the parsed JSON `j`, printed
#   qb_service_scan_count URL      the number of scans the service at URL holds (false when none
#                                  answers there)
#   qb_service_scan_numbers URL ID the numbers of the scans posted with scan id ID, separated by
#                                  blanks (false when there are none, or no service answers)
#   qb_service_wait_for_count URL N SECONDS [PID]
#                                  waits until the service holds N scans or more and prints the
#                                  count; false after SECONDS, or as soon as process PID ended

# The folder that holds the service's package, quillborne_service: its commands run as modules.
QB_SERVICE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/service"

qb_service_python() {
  local candidate
  for candidate in /usr/bin/python3 "$(command -v python3 2>/dev/null)"; do
    if [ -x "$candidate" ] && "$candidate" -c 'import flask, jinja2, waitress' 2>/dev/null; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  return 1
}
# Without one, /usr/bin/python3 all the same: the service's log then names the missing packages.
: "${QB_PYTHON:=$(qb_service_python || echo /usr/bin/python3)}"

# qb_service_module MODULE ARGS...: a module of the service's package run by $QB_PYTHON.
qb_service_module() {
  PYTHONPATH="$QB_SERVICE_DIR${PYTHONPATH:+:$PYTHONPATH}" "$QB_PYTHON" -m "$@"
}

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
  # One simple command, not qb_service_module: $! must be the service's own process (a
  # function run in the background is a subshell of its own, which ending leaves the service).
  PYTHONPATH="$QB_SERVICE_DIR${PYTHONPATH:+:$PYTHONPATH}" "$QB_PYTHON" -m quillborne_service.server \
    --port "$port" --db "$db" --port-file "$port_file" "${@:5}" >"$log" 2>&1 &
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

# qb_service_get <url>: what the service answers there, a scan still being decoded waited for.
qb_service_get() { "$QB_PYTHON" "$QB_SERVICE_ASK" get "$1"; }

qb_service_json() {
  "$QB_PYTHON" -c 'import json, sys
j = json.load(sys.stdin)
print(eval(sys.argv[1]))' "$1"
}

# The questions asked while waiting for scans, each in one interpreter (scripts/service_ask.py).
QB_SERVICE_ASK="$QB_SERVICE_DIR/../scripts/service_ask.py"

qb_service_scan_count() { "$QB_PYTHON" "$QB_SERVICE_ASK" count "$1" 2>/dev/null; }

qb_service_scan_numbers() { "$QB_PYTHON" "$QB_SERVICE_ASK" numbers "$1" "$2" 2>/dev/null; }

qb_service_wait_for_count() {
  "$QB_PYTHON" "$QB_SERVICE_ASK" wait-count "$1" "$2" "$3" "${4:-}"
}
