#!/usr/bin/env bash
# Installs the Debian packages that are missing for a purpose: "run" (build and start
# the program), "test" (build and run every test) or "bench" (what bench/versus_clips.sh
# runs besides). Uses sudo when not root, and
# refreshes the package lists first when they are empty.
set -euo pipefail

# The program: the compiler and CMake, Qt's widgets with the platform plugins that show
# them, Qt's own Russian translations for the standard dialogs, and a font; quorvel-kb's
# command-line parser and JSON writer (both header-only).
run_packages=(cmake make g++ qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
    libcli11-dev nlohmann-json3-dev)
# The tests besides: GoogleTest, Qt Test (in qt6-base-dev), Xvfb and the X tools the X11
# tests ask, Google Benchmark, clang for the fuzzers, and the checkers of the menu entry
# and of the Debian package, and Graphviz (its parser for the tests of quorvel-kb graph,
# dot for its SVG).
test_packages=("${run_packages[@]}" googletest libgtest-dev libgmock-dev xvfb xauth x11-utils
    libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils dpkg-dev file lintian
    graphviz libgraphviz-dev pkg-config)

case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    bench) wanted=(clips time) ;;
    *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "$0: these Debian packages are missing: ${missing[*]}; install them as root (apt-get install ${missing[*]}) or install sudo" >&2
        exit 1
    fi
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -print -quit 2>/dev/null)" ]; then
    $sudo apt-get update
fi
echo "Installing: ${missing[*]}"
if ! $sudo apt-get install -y "${missing[@]}"; then
    # Stale lists name files the mirror no longer has: refresh once and try again.
    $sudo apt-get update
    $sudo apt-get install -y "${missing[@]}"
fi
