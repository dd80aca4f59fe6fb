#!/usr/bin/env bash
# quorvel-kb consult beside CLIPS on the same forward-chaining questions, as whole
# processes: the sample base and the worst-case 40-deep chain, each as a knowledge-base
# file for quorvel-kb and as CLIPS rules, loaded from the rules file (load) and from a
# binary image (bload). Runs the three in turns, and prints the median time of each,
# quorvel-kb's ratio to each CLIPS, and the peak memory (/usr/bin/time -f %M).
#   bench/versus_clips.sh [BUILD_DIR] [RUNS]     (default: build, 300)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-300}
warmup=30

# CLIPS (Debian clips) and GNU time, when missing.
"$root/scripts/deps.sh" bench

# quorvel-kb built, kb and work set, and worstcase_chain.
. "$root/bench/common.sh"

# The worst case at full capacity.
worstcase_chain "" 0 >"$work/worstcase.txt"
cp "$root/examples/lan.txt" "$work/lan.txt"

# The text form as CLIPS rules: one rule for each derived fact with two or more
# constituents, which asserts the fact once all its constituents are facts; the rule of
# a network (IsGoal 1) prints the network's name and halts, as forward chaining stops
# at the first network established.
to_clips() {
    awk '
        /^[ \t]*(#|$)/ { next }
        $1 == "assembly" || $1 == "network" {
            name = $0; sub(/^[^"]*"/, "", name); sub(/" *=.*$/, "", name)
            rest = $0; sub(/^.*" *= */, "", rest); sub(/ *#.*$/, "", rest)
            n = split(rest, word, " ")
            goal = $1 == "network"
            count = 0; patterns = ""
            for (i = 1; i <= n; i++) {
                if (word[i] == "isgoal") { goal = word[i + 1] == 1; break }
                patterns = patterns " (fact " word[i] ")"; count++
            }
            if (count < 2) next
            action = goal ? "(printout t \"" name "\" crlf) (halt)" : "(assert (fact " $2 "))"
            printf "(defrule fact-%s%s (not (fact %s)) => %s)\n", $2, patterns, $2, action
        }' "$1"
}

names=() # the questions, for the table
declare -A cmd_kb cmd_load cmd_bload
question() { # NAME BASE COMPONENT-IDS (comma-separated)
    local name=$1 base=$2 ids=$3 facts
    "$kb" build "$work/$base.txt" -o "$work/$base.dat"
    to_clips "$work/$base.txt" >"$work/$base.clp"
    printf '(load* "%s")\n(bsave "%s")\n(exit)\n' "$work/$base.clp" "$work/$base.bin" >"$work/$base-bsave.clp"
    clips -f2 "$work/$base-bsave.clp" </dev/null >/dev/null
    facts=$(echo "$ids" | tr ',' '\n' | sed 's/.*/(fact &)/' | tr '\n' ' ')
    printf '(load* "%s")\n(reset)\n(assert %s)\n(run)\n(exit)\n' "$work/$base.clp" "$facts" >"$work/$name-load.clp"
    printf '(bload "%s")\n(reset)\n(assert %s)\n(run)\n(exit)\n' "$work/$base.bin" "$facts" >"$work/$name-bload.clp"
    cmd_kb[$name]="$kb consult $work/$base.dat --component-ids $ids --json"
    cmd_load[$name]="clips -f2 $work/$name-load.clp"
    cmd_bload[$name]="clips -f2 $work/$name-bload.clp"
    names+=("$name")

    # Both must give the same answer: the network's name.
    local ours theirs
    ours=$(${cmd_kb[$name]} | sed -n 's/.*"lbneobh":\["\([^"]*\)".*/\1/p')
    for variant in load bload; do
        if [ "$variant" = load ]; then theirs=$(${cmd_load[$name]} </dev/null); else theirs=$(${cmd_bload[$name]} </dev/null); fi
        if [ -z "$ours" ] || [ "$ours" != "$theirs" ]; then
            echo "$0: $name: quorvel-kb answers '$ours', CLIPS ($variant) '$theirs'" >&2
            exit 1
        fi
    done
}

question sample lan 1,3,10,11,13
# Thirty chosen components, component 1 twenty-one times, as the core's benchmark has them.
question chain worstcase "$(printf '1,%.0s' $(seq 21))2,3,4,5,6,7,8,9,10"

# The median of whole-process times in ms, the three commands run in turns.
median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m }'; }
elapsed_ms() { # COMMAND...: the run's wall time in ms, from bash's own clock (no process)
    local t0=${EPOCHREALTIME//[.,]/}
    "$@" </dev/null >/dev/null
    local t1=${EPOCHREALTIME//[.,]/}
    printf '%d.%03d\n' $(((t1 - t0) / 1000)) $(((t1 - t0) % 1000))
}
peak_kb() { # COMMAND...: the largest peak resident size of five runs, in kB
    for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" </dev/null 2>&1 >/dev/null | tail -1; done | sort -n | tail -1
}

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(uname -sr)"
echo "quorvel-kb: $kb; CLIPS $(dpkg-query -W -f='${Version}' clips 2>/dev/null || echo '?'); $runs runs each, in turns, after $warmup"
printf '%-8s %-32s %10s %10s %10s\n' question program "median ms" "peak kB" "quorvel-kb÷"
for name in "${names[@]}"; do
    declare -a t_kb=() t_load=() t_bload=()
    for ((i = 0; i < warmup + runs; i++)); do
        a=$(elapsed_ms ${cmd_kb[$name]})
        b=$(elapsed_ms ${cmd_load[$name]})
        c=$(elapsed_ms ${cmd_bload[$name]})
        if [ "$i" -ge "$warmup" ]; then t_kb+=("$a"); t_load+=("$b"); t_bload+=("$c"); fi
    done
    m_kb=$(printf '%s\n' "${t_kb[@]}" | median)
    m_load=$(printf '%s\n' "${t_load[@]}" | median)
    m_bload=$(printf '%s\n' "${t_bload[@]}" | median)
    p_kb=$(peak_kb ${cmd_kb[$name]})
    p_load=$(peak_kb ${cmd_load[$name]})
    p_bload=$(peak_kb ${cmd_bload[$name]})
    printf '%-8s %-32s %10s %10s %10s\n' "$name" "quorvel-kb consult --json" "$m_kb" "$p_kb" ""
    printf '%-8s %-32s %10s %10s %10s\n' "$name" "CLIPS, rules from the .clp (load)" "$m_load" "$p_load" \
        "$(awk -v a="$m_kb" -v b="$m_load" 'BEGIN { printf "%.2f", a / b }')"
    printf '%-8s %-32s %10s %10s %10s\n' "$name" "CLIPS, binary image (bload)" "$m_bload" "$p_bload" \
        "$(awk -v a="$m_kb" -v b="$m_bload" 'BEGIN { printf "%.2f", a / b }')"
done
echo "Targets: quorvel-kb at most 0.5 × CLIPS (bload) in time, and at most 3 MB of peak memory."
