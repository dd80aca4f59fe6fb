#!/usr/bin/env bash
# Installs the Debian packages that are missing for a purpose: "run" (build and start
# the program), "test" (build and run every test), "package" (make the Debian package
# with cpack) or "bench" (what bench/versus_clips.sh runs besides). Uses sudo when not
# root, and refreshes the package lists first when they are empty.
set -euo pipefail

# The program: the compiler and CMake, Qt's widgets with the platform plugins that show
# them, Qt's own Russian translations for the standard dialogs, and the face the windows
# are laid out for (Liberation Sans, of the widths of "MS Sans Serif"; with DejaVu alone
# headings are cut); quorvel-kb's command-line parser and JSON writer (both header-only),
# and msgfmt (in gettext) for its Russian catalogue.
run_packages=(cmake make g++ qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-liberation2
    fonts-dejavu-core libcli11-dev nlohmann-json3-dev gettext)
# What cpack needs to make a package whose dependencies are right: dpkg-shlibdeps (in
# dpkg-dev) and file.
package_packages=(dpkg-dev file)
# The tests besides: GoogleTest, Qt Test (in qt6-base-dev), Xvfb and the X tools the X11
# tests ask, Google Benchmark, clang for the fuzzers, and the checkers of the menu entry,
# of the AppStream metadata and of the Debian package, and Graphviz (its parser for the tests of quorvel-kb graph,
# dot for its SVG), and the locales, of which the tests of quorvel-kb in Russian want
# ru_RU.UTF-8.
test_packages=("${run_packages[@]}" googletest libgtest-dev libgmock-dev xvfb xauth x11-utils
    libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils appstream "${package_packages[@]}" lintian
    graphviz libgraphviz-dev pkg-config acl locales)

# Recommended packages are left out (Qt's: a GTK theme, a D-Bus session and the
# accessibility bus, icon themes; CLIPS's: a PDF viewer for its manual): nothing here
# needs them, and the program runs without them.
apt_options=(-y --no-install-recommends)
case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    package) wanted=("${package_packages[@]}") ;;
    bench) wanted=(clips time) ;;
    *) echo "usage: $0 run|test|package|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# A Debian machine has only the locales generated for it; the tests want ru_RU.UTF-8.
want_locale=""
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
    want_locale=ru_RU.UTF-8
fi
[ ${#missing[@]} -eq 0 ] && [ -z "$want_locale" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "$0: these Debian packages are missing: ${missing[*]}; install them as root (apt-get install ${missing[*]}) or install sudo${want_locale:+, and generate the locale $want_locale}" >&2
        exit 1
    fi
    sudo="sudo"
fi
# sudo clears the environment, so the setting goes on its command line: without it
# debconf tries a dialog at every package that asks something.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get)
if [ ${#missing[@]} -gt 0 ]; then
    if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -print -quit 2>/dev/null)" ]; then
        "${apt[@]}" update
    fi
    echo "Installing: ${missing[*]}"
    if ! "${apt[@]}" install "${apt_options[@]}" "${missing[@]}"; then
        # Stale lists name files the mirror no longer has: refresh once and try again.
        "${apt[@]}" update
        "${apt[@]}" install "${apt_options[@]}" "${missing[@]}"
    fi
fi
if [ -n "$want_locale" ]; then
    echo "Generating the locale $want_locale"
    $sudo sed -i "s/^# *\($want_locale UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$want_locale UTF-8" /etc/locale.gen || echo "$want_locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen
fi
