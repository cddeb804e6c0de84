#!/usr/bin/env bash
# Makes a release from the last commit: in dist/, one zip per edition and build
#   quillborne-6.0.001-win32.zip            quillborne-6.0.001-win64.zip
#   quillborne_portable-4.2.5.001-win32.zip quillborne_portable-4.2.5.001-win64.zip
# each holding the program, README.txt and LICENSES.txt (scripts/release_zip.py), and
# SHA256SUMS over the zips.
#
# The programs are built in a clean clone of the last commit, so nothing uncommitted goes in,
# and everything is dated by that commit (SOURCE_DATE_EPOCH): the same commit gives the same
# bytes, wherever it is built, by whom and when.
#
#   scripts/release.sh            makes the release
#   scripts/release.sh --verify   makes it twice, in two clean clones at different paths, with
#                                 another time zone, file mask and locale (and, run as root,
#                                 another user), compares the two SHA256SUMS, and keeps the
#                                 release in dist/ only when they are identical
#
# QB_SERVICE_BASE_ADDRESS, when set, is the service address the programs post to; otherwise the
# build's default.
set -euo pipefail
cd "$(dirname "$0")/.."
source_repo=$(pwd)

verify=0
case "${1:-}" in
  --verify) verify=1 ;;
  "") ;;
  *) echo "usage: scripts/release.sh [--verify]" >&2; exit 2 ;;
esac

./scripts/setup.sh >/dev/null

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: the work tree has uncommitted changes; they are not in the release," \
    "which is built from commit $commit" >&2
fi
work=$(mktemp -d /tmp/quillborne-release.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# build_release <clone> <out> [command prefix...]: clones the commit to <clone>, builds both
# programs for both architectures there and packs the zips and SHA256SUMS into <out>. The
# prefix (env settings, another user) runs the build.
build_release() {
  local clone=$1 out=$2
  shift 2
  mkdir -p "$(dirname "$clone")" "$out"
  git clone -q --no-hardlinks "$source_repo" "$clone"
  git -C "$clone" -c advice.detachedHead=false checkout -q "$commit"
  if [ "${1:-}" = --as-nobody ]; then
    shift
    chown -R nobody: "$clone" "$out"
    set -- setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$clone" "$@"
  fi
  "$@" bash -c '
    set -euo pipefail
    clone=$1 out=$2
    cd "$clone"
    export SOURCE_DATE_EPOCH=$(git -c safe.directory="*" log -1 --format=%ct)
    for arch in win32 win64; do
      cmake --preset "$arch" ${QB_SERVICE_BASE_ADDRESS:+"-DQB_SERVICE_BASE_ADDRESS=$QB_SERVICE_BASE_ADDRESS"} \
        >"$out/build-$arch.log" 2>&1 &&
        cmake --build --preset "$arch" --target Quillborne quillborne_portable >>"$out/build-$arch.log" 2>&1 || {
          tail -n 40 "$out/build-$arch.log" >&2
          echo "release: the $arch build failed" >&2
          exit 1
        }
      service=$(sed -n "s/^QB_SERVICE_BASE_ADDRESS:STRING=//p" "build/$arch/CMakeCache.txt")
      py=/usr/bin/python3  # the system interpreter: another user may not reach the one on PATH
      [ -x "$py" ] || py=python3
      "$py" scripts/release_zip.py --edition main --arch "$arch" \
        --program "build/$arch/Quillborne.exe" --service "$service" --out "$out" >/dev/null
      "$py" scripts/release_zip.py --edition portable --arch "$arch" \
        --program "build/$arch/quillborne_portable.exe" --service "$service" --out "$out" >/dev/null
    done
    cd "$out" && sha256sum -- *.zip >SHA256SUMS
  ' release "$clone" "$out"
}

# keep <out>: makes <out>'s zips and SHA256SUMS the release in dist/.
keep() {
  mkdir -p dist
  rm -f dist/*.zip dist/SHA256SUMS
  cp "$1"/*.zip "$1/SHA256SUMS" dist/
  echo "release of commit $commit in dist/:"
  cat dist/SHA256SUMS
}

if [ "$verify" = 0 ]; then
  build_release "$work/clone/quillborne" "$work/out"
  keep "$work/out"
  exit 0
fi

echo "release --verify: first build, $work/a/quillborne"
build_release "$work/a/quillborne" "$work/out-a" env TZ=UTC LC_ALL=C bash -c 'umask 022; exec "$@"' umask
other=(env TZ=Pacific/Chatham LC_ALL=C.UTF-8 bash -c 'umask 077; exec "$@"' umask)
who="the same user"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  other=(--as-nobody "${other[@]}")
  who="user nobody"
fi
echo "release --verify: second build, $work/elsewhere/at/another/depth/qb-2, as $who"
build_release "$work/elsewhere/at/another/depth/qb-2" "$work/out-b" "${other[@]}"

echo "first build:"
cat "$work/out-a/SHA256SUMS"
echo "second build:"
cat "$work/out-b/SHA256SUMS"
if cmp -s "$work/out-a/SHA256SUMS" "$work/out-b/SHA256SUMS"; then
  echo "release --verify: identical checksums"
  keep "$work/out-a"
else
  echo "release --verify: the two builds differ; nothing was kept in dist/" >&2
  exit 1
fi
