#!/usr/bin/env bash
# Builds Quorvel and starts it. Needs an X or Wayland display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quorvel -j"$(nproc)"
exec build/quorvel
