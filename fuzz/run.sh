#!/bin/sh
# Builds the libFuzzer targets with clang in a build folder of their own and runs each
# for a bounded time, starting from its seeds in fuzz/corpus/<target>/. A crash, a
# leak, a sanitizer report or a failed check makes the run fail. Each target's progress
# goes to <build>/<target>.log; the run prints one line a target.
#   fuzz/run.sh [SECONDS_PER_TARGET]        (default 25)
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVEL_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-25}

mkdir -p "$build"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in $(cat "$build/fuzzers.txt"); do
    mkdir -p "$work/$target"
    log=$build/$target.log
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$work/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        coverage=$(sed -n 's/.*DONE *cov: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
        echo "$target: $runs executions in $seconds s, coverage $coverage, no crash"
    else
        tail -n 40 "$log" >&2
        echo "$target: FAILED; its log is $log, the input that failed $build/$target-*" >&2
        status=1
    fi
done
exit $status
