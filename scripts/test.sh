#!/usr/bin/env bash
# Builds Quorvel and runs every test: the whole suite with the window tests on the
# offscreen platform, the tests that need an X server under Xvfb with the xcb
# platform, the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --timeout 300 -LE xcb)
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 300 -L xcb)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
(cd build-asan && ctest --output-on-failure --timeout 600 -LE xcb)
(cd build-asan && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 -L xcb)

# The fuzzers, each for a bounded time; a crash or a broken promise fails the run.
fuzz/run.sh 25
