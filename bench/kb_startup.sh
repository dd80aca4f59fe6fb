#!/usr/bin/env bash
# quorvel-kb consult on the sample base beside /bin/true, the cost of starting any
# process: the two run in pairs, one after the other, and the ratio is taken pair by
# pair, so that a drift of the machine's speed moves both sides of a pair alike. Once
# in the C locale and once in Russian, whose catalogue the tool then reads; prints the
# median of each side, the median of the pairs' ratios, and the peak memory
# (/usr/bin/time -f %M).
#   bench/kb_startup.sh [BUILD_DIR] [RUNS]     (default: build, 500)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-500}
warmup=50

# quorvel-kb built, kb and work set.
. "$root/bench/common.sh"

base=$root/examples/lan.dat
consult=("$kb" consult "$base" --component-ids 24,24,13)

median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m }'; }
elapsed_us() { # COMMAND...: the run's wall time in µs, from bash's own clock
    local t0=${EPOCHREALTIME//[.,]/}
    "$@" </dev/null >/dev/null 2>&1
    local t1=${EPOCHREALTIME//[.,]/}
    echo $((t1 - t0))
}
peak_kb() { # COMMAND...: the largest peak resident size of five runs, in kB
    for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" </dev/null 2>&1 >/dev/null | tail -1; done | sort -n | tail -1
}

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(uname -sr)"
echo "quorvel-kb: $kb ($(file -b "$kb" | cut -d, -f1-2)); $runs pairs after $warmup"
printf '%-14s %14s %14s %14s %10s\n' locale "quorvel-kb µs" "/bin/true µs" "pair ratio" "peak kB"
for locale in C.UTF-8 ru_RU.UTF-8; do
    if ! LC_ALL=$locale "${consult[@]}" | grep -q "$([ "$locale" = C.UTF-8 ] && echo 'Forward chaining' || echo 'Прямой вывод')"; then
        echo "$0: $locale: quorvel-kb does not answer in the locale's language (is the locale generated?)" >&2
        exit 1
    fi
    declare -a t_kb=() t_true=() ratio=()
    for ((i = 0; i < warmup + runs; i++)); do
        a=$(LC_ALL=$locale elapsed_us "${consult[@]}")
        b=$(LC_ALL=$locale elapsed_us /bin/true)
        if [ "$i" -ge "$warmup" ]; then
            t_kb+=("$a"); t_true+=("$b")
            ratio+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
        fi
    done
    printf '%-14s %14s %14s %14s %10s\n' "$locale" "$(printf '%s\n' "${t_kb[@]}" | median)" \
        "$(printf '%s\n' "${t_true[@]}" | median)" "$(printf '%s\n' "${ratio[@]}" | median)" \
        "$(LC_ALL=$locale peak_kb "${consult[@]}")"
done
echo "Target: the pair ratio at most 1.3."
