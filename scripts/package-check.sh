#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it with lintian: any error or
# warning fails. Needs dpkg-dev, file and lintian.
#   scripts/package-check.sh [BUILD_DIR]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
(cd "$build" && cpack -G DEB >"cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
package=$(ls "$build"/quorvel_*.deb)
# lintian leaves its database of the ELF files (mldbm-elf-*) in its TMPDIR: it gets a
# folder of its own, removed after it.
lintian_tmp=$(mktemp -d)
trap 'rm -rf "$lintian_tmp"' EXIT
# lintian notes that it runs as root, which is what CI does; that line is no finding.
TMPDIR=$lintian_tmp lintian --fail-on error,warning "$package" 2> >(grep -v 'running with root privileges' >&2)
echo "$package: lintian found no error and no warning"
