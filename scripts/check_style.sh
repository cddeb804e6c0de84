#!/usr/bin/env bash
# The style step of the loop, in seconds, before anything is built: the C++ layout
# (.clang-format, every tracked C++ file), the Python (pyflakes3, every tracked Python file) and
# the documents' links and paths (scripts/check_docs.py). Each check prints what drifted, then
# one line "PASS <name>" or "FAIL <name>"; the status is 1 when one failed.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
# check <name> <command...>: runs one check and says how it went.
check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then
    echo "PASS $name"
  else
    printf '%s\n' "$out" | head -n 60
    echo "FAIL $name"
    status=1
  fi
}

cxx_layout() { git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; }
python_check() { git ls-files -z -- '*.py' | xargs -0 pyflakes3; }

check style.clang_format cxx_layout
check style.pyflakes python_check
check docs.links python3 scripts/check_docs.py
exit $status
