#!/usr/bin/env bash
# Builds Quorvel and quorvel-kb and starts the program. It installs only what the program
# needs (no test frameworks) and needs an X or Wayland display.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "scripts/run.sh: no graphical session (DISPLAY and WAYLAND_DISPLAY are unset): run it on an X display, or as: xvfb-run scripts/run.sh" >&2
    exit 1
fi
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
exec build/quorvel
