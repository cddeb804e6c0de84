#!/usr/bin/env bash
# Installs what building, running and testing need, from Debian's packages only.
# Safe to run again: it installs only what is missing.
set -euo pipefail
. "$(dirname "$0")/platform.sh"

packages=(
  cmake ninja-build g++ make python3
  # the stand-in service (Flask served by waitress, pages in Jinja2) and its property tests;
  # Debian's /usr/bin/python3 sees them
  python3-jinja2 python3-flask python3-waitress python3-hypothesis
  python3-libarchive-c  # catalog.py import reads driver packs shipped as .zip and .cab
  iproute2 util-linux  # test lanes: a network namespace each (scripts/test-lane.sh)
  mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine wine64 fonts-wine
  xvfb xdotool x11-utils imagemagick
  chromium
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  clang-format pyflakes3  # the style step of ./test.sh (scripts/check_style.sh)
)

# The 32-bit Wine loader only where 32-bit programs run (it needs the i386 architecture).
win32_packages=()
qb_win32_runs && win32_packages=(wine32:i386)
packages+=("${win32_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

echo "Installing: ${missing[*]}"
if [ ${#win32_packages[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
