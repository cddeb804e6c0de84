#!/usr/bin/env bash
# Configures and builds the given presets (default: native win32 win64).
# `build.sh PRESET... --target TARGET...` builds only those targets of each preset.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=()
while [ $# -gt 0 ] && [ "$1" != --target ]; do presets+=("$1"); shift; done
[ ${#presets[@]} -gt 0 ] || presets=(native win32 win64)
for p in "${presets[@]}"; do
  [ -f "build/$p/build.ninja" ] || cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" "$@"
done
