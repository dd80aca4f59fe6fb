# shellcheck shell=bash disable=SC2034,SC2154
# Sourced by the whole-process benchmarks, after root and build are set: quorvel-kb
# built when missing, kb naming it, and work a temporary folder removed on exit.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target quorvel-kb >/dev/null
kb=$build/tools/quorvel-kb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The worst case at full capacity as text: components 1..10, then the levels 40 down to 1
# of a chain of networks of ten constituents each (level L: components 2..10 and level
# L-1; level 1: components 1..10), top level first, so forward chaining takes 40 passes.
# NAME-SUFFIX ends the name of every level; DOUBLED 1 has the top level name component 2
# twice, in place of component 3.
worstcase_chain() { # NAME-SUFFIX DOUBLED(0|1)
    for id in $(seq 1 10); do echo "component $id \"Компонент сети № $id\""; done
    for level in $(seq 40 -1 1); do
        id=$((51 - level))
        kind=assembly
        [ "$level" -eq 40 ] && kind=network
        if [ "$level" -eq 1 ]; then
            parts="1 2 3 4 5 6 7 8 9 10"
        elif [ "$level" -eq 40 ] && [ "$2" -eq 1 ]; then
            parts="2 2 4 5 6 7 8 9 10 $((id + 1))"
        else
            parts="2 3 4 5 6 7 8 9 10 $((id + 1))"
        fi
        echo "$kind $id \"Сеть уровня $level$1\" = $parts"
    done
}
