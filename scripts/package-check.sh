#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it with lintian: any error or
# warning fails. Needs dpkg-dev, file and lintian.
#   scripts/package-check.sh [BUILD_DIR]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
(cd "$build" && cpack -G DEB >"cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
package=$(ls "$build"/quorvel_*.deb)
# lintian notes that it runs as root, which is what CI does; that line is no finding.
lintian --fail-on error,warning "$package" 2> >(grep -v 'running with root privileges' >&2)
echo "$package: lintian found no error and no warning"
# The installed tool passes a strict check on every installed base, with the marks
# installed beside it.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
for base in "$unpacked"/usr/share/quorvel/examples/*.dat; do
    "$unpacked/usr/bin/quorvel-kb" check --strict "$base" >/dev/null
done
echo "$package: every installed base passes quorvel-kb check --strict"
