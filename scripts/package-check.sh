#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it with lintian, and its
# AppStream metadata with the menu entry it launches as installed: any error or warning
# fails. Needs dpkg-dev, file, lintian and appstream.
#   scripts/package-check.sh [BUILD_DIR]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
(cd "$build" && cpack -G DEB >"cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
package=$(ls "$build"/quorvel_*.deb)
# lintian leaves its database of the ELF files (mldbm-elf-*) in its TMPDIR: it gets a
# folder of its own, removed after it, where the package is unpacked too.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# lintian notes that it runs as root, which is what CI does; that line is no finding.
TMPDIR=$scratch lintian --fail-on error,warning "$package" 2> >(grep -v 'running with root privileges' >&2)
mkdir "$scratch/tree"
dpkg-deb -x "$package" "$scratch/tree"
appstreamcli validate-tree --no-net "$scratch/tree" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; exit 1; }
# The installed tool passes a strict check on every installed base, with the marks
# installed beside it.
for base in "$scratch/tree"/usr/share/quorvel/examples/*.dat; do
    "$scratch/tree/usr/bin/quorvel-kb" check --strict "$base" >/dev/null
done
# The same package made without dpkg-shlibdeps declares none of the libraries it links:
# cpack must fail and keep nothing.
if (cd "$build" && cpack -G DEB -B "$scratch/undeclared" -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
        >"$scratch/undeclared.log" 2>&1) || compgen -G "$scratch/undeclared/*.deb" >/dev/null; then
    echo "$0: a package that declares none of the libraries it links was kept" >&2
    exit 1
fi
echo "$package: lintian found no error and no warning, appstreamcli validate-tree none either;" \
    "every installed base passes quorvel-kb check --strict; a package without its libraries' Depends is refused"
