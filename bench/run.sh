#!/bin/sh
# Builds the program and its benchmarks and runs them all: chaining, Result evaluation
# and the base file with Google Benchmark, then the start-up beside the reference
# windows, then quorvel-kb beside CLIPS (bench/versus_clips.sh) and its pictures of
# full bases (bench/graph_full.sh). The file benchmarks
# use QUORVEL_BENCH_DIR, or the temporary directory.
#   bench/run.sh [BUILD_DIR]        (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(uname -sr)"
cmake -S "$root" -B "$build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j2 --target quorvel_bench startup_quorvel startup_empty startup_text startup_driver
cmake --build "$build" --target bench
# quorvel-kb beside CLIPS, whole processes on the same questions.
"$root/bench/versus_clips.sh" "$build"
# quorvel-kb beside /bin/true, in pairs.
"$root/bench/kb_startup.sh" "$build"
# quorvel-kb graph --svg of the sample base and of full bases.
"$root/bench/graph_full.sh" "$build"
