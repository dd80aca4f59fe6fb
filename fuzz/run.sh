#!/bin/sh
# Builds the libFuzzer targets with clang in a build folder of their own and runs each
# for a bounded time, starting from its seeds in fuzz/corpus/<target>/. A crash, a
# leak, a sanitizer report or a failed check makes the run fail.
#   fuzz/run.sh [SECONDS_PER_TARGET]        (default 25)
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVEL_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-25}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
cmake --build "$build" -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in $(cat "$build/fuzzers.txt"); do
    echo "== $target: $seconds s"
    mkdir -p "$work/$target"
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$work/$target" "$root/fuzz/corpus/$target"; then
        echo "== $target FAILED; the input that failed is in $build/$target-*" >&2
        status=1
    fi
done
exit $status
