#!/usr/bin/env bash
# quorvel-kb graph --svg, the whole process with Graphviz's dot, on the sample base and
# on bases at capacity: the worst-case chain of tests/support/worstcase.h (ten components, 40
# networks of ten constituents, each level naming the one below), and the same chain
# with names of 40 characters and one constituent named twice, so that an edge carries
# a label. Prints the median and the slowest wall time of each, from /usr/bin/time.
#   bench/graph_full.sh [BUILD_DIR] [RUNS]     (default: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}

command -v dot >/dev/null || { echo "$0: Graphviz's dot is not on the search path (Debian graphviz)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "$0: needs GNU time (Debian time)" >&2; exit 1; }
# quorvel-kb built, kb and work set, and worstcase_chain.
. "$root/bench/common.sh"

worstcase_chain "" 0 >"$work/chain.txt"
worstcase_chain " с именем в сорок символов" 1 >"$work/labelled.txt"
"$kb" build "$work/chain.txt" -o "$work/chain.dat"
"$kb" build "$work/labelled.txt" -o "$work/labelled.dat"

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(uname -sr)"
echo "quorvel-kb: $kb; $(dot -V 2>&1); $runs runs each"
printf '%-36s %10s %10s\n' base "median s" "slowest s"
for base in "$root/examples/lan.dat" "$work/chain.dat" "$work/labelled.dat"; do
    times=()
    for ((i = 0; i < runs; i++)); do
        # A long limit, so that a slow drawing is timed rather than stopped.
        times+=("$(/usr/bin/time -f %e "$kb" graph --svg --dot-timeout 600 "$base" 2>&1 >/dev/null | tail -1)")
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    median=$(echo "$sorted" | awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf '%-36s %10s %10s\n' "$(basename "$base")" "$median" "$(echo "$sorted" | tail -1)"
done
echo "Target: a base at capacity drawn in at most 1 s."
