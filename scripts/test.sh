#!/usr/bin/env bash
# Builds Quorvel and runs every test, in stages: the whole suite with the window tests
# on the offscreen platform, the tests that need an X server under Xvfb with the xcb
# platform, both again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a bounded time, and the Debian package through lintian. Warnings fail the
# build. After the install every stage runs with a home, XDG folders and a TMPDIR of its
# own, removed at the end; the run fails when the tests left anything there, or when the
# user's own entries in the home or in /tmp are not what they were before it. The last
# line says whether all passed, or which stage failed.
#   scripts/test.sh           every stage
#   scripts/test.sh quick     install, build, the suite and the xcb tests only
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

stage=""
passed=()
private=""
finish() {
    status=$?
    [ -n "$private" ] && rm -rf "$private"
    if [ $status -ne 0 ]; then echo "scripts/test.sh: FAILED in stage \"$stage\" (passed before it: ${passed[*]:-none})" >&2; fi
}
trap finish EXIT
begin() { stage=$1; echo "== scripts/test.sh: $stage"; }
done_stage() { passed+=("$1"); }

begin "install"
scripts/deps.sh test

# The user's own entries in the home, three levels down (this tree left out), and in
# /tmp and the user's TMPDIR, one a line.
uid=$(id -u)
tree=$(pwd -P)
temp_dirs=(/tmp)
[ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != /tmp ] && temp_dirs+=("$TMPDIR")
own_entries() {
    { find "$HOME" -xdev -maxdepth 3 -path "$tree" -prune -o -user "$uid" -print
      find "${temp_dirs[@]}" -xdev -mindepth 1 -maxdepth 1 -user "$uid" -print; } 2>/dev/null | LC_ALL=C sort -u
}
entries_before=$(own_entries)
# The accounts and groups, which tests that need a second account make as root.
accounts() { { cut -d: -f1 /etc/passwd | sed 's/^/account /'; cut -d: -f1 /etc/group | sed 's/^/group /'; } | LC_ALL=C sort; }
accounts_before=$(accounts)
x11_sockets_before=$([ -e /tmp/.X11-unix ] && echo yes || true)

# The private folders, which the tests' children that give up root reach. A save trusts
# a folder for its backup when it is the saver's or root's and nobody else may write in
# it, or root's and sticky as /tmp is: so root's TMPDIR is world-writable and sticky, for
# those children's backups, and an ordinary user's is closed to others.
private=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-test.XXXXXX")
mkdir "$private/home" "$private/tmp" "$private/run"
chmod 755 "$private"
if [ "$uid" -eq 0 ]; then chmod 1777 "$private/tmp"; else chmod 700 "$private/tmp"; fi
chmod 700 "$private/run"
export HOME="$private/home" TMPDIR="$private/tmp" XDG_RUNTIME_DIR="$private/run"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state"
unset TEST_TMPDIR

# Fails naming what the run left: in the private folders, and among the user's entries.
nothing_left() {
    local left
    left=$(cd "$private" && find home tmp run -mindepth 1 | LC_ALL=C sort)
    rm -rf "$private"
    private=""
    # What is still there after a few seconds and open in no process: xvfb-run returns
    # before its server has removed its lock file and its socket, and the files of the
    # user's other programs that are running (a compiler's, say) are theirs, not left by
    # this run. The X servers' socket folder, which Xvfb makes where the system has none,
    # goes once no server is left in it.
    new_entries() {
        [ -n "$x11_sockets_before" ] || rmdir /tmp/.X11-unix 2>/dev/null || true
        LC_ALL=C comm -13 <(echo "$entries_before") <(own_entries)
    }
    local added tries=0
    added=$(new_entries)
    while [ -n "$added" ] && [ $((tries += 1)) -le 10 ]; do
        sleep 0.5
        added=$(LC_ALL=C comm -12 <(echo "$added") <(new_entries))
    done
    added+=$'\n'$(LC_ALL=C comm -13 <(echo "$accounts_before") <(accounts))
    added=$(grep . <<<"$added" || true)
    local entry kept=""
    while IFS= read -r entry; do
        [ -n "$entry" ] || continue
        [[ $entry == /* ]] && find /proc/[0-9]*/fd -lname "$entry" 2>/dev/null | grep -q . && continue
        kept+="$entry"$'\n'
    done <<<"$added"
    added=${kept%$'\n'}
    if [ -n "$left" ]; then
        echo "scripts/test.sh: the tests left in their private home and TMPDIR:" >&2
        sed 's/^/  /' <<<"$left" >&2
    fi
    if [ -n "$added" ]; then
        echo "scripts/test.sh: new in the home, in /tmp or among the accounts after the run:" >&2
        sed 's/^/  /' <<<"$added" >&2
        [ "$uid" -ne 0 ] || echo "  (as root, what other root processes made meanwhile is named too)" >&2
    fi
    [ -z "$left" ] && [ -z "$added" ]
}

begin "build"
cmake --preset default
cmake --build --preset default -j"$jobs"

begin "suite"
ctest --preset suite
done_stage "suite"

begin "xcb"
"${xvfb[@]}" ctest --preset xcb
done_stage "xcb"

if [ "${1:-}" = quick ]; then
    begin "nothing left behind"
    nothing_left
    done_stage "nothing left behind"
    summary=$(printf '%s, ' "${passed[@]}")
    echo "scripts/test.sh: all passed (${summary%, }; quick: no sanitizers, fuzzers or package)"
    exit 0
fi

begin "ASan+UBSan build"
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
# The sanitizers' options are the test presets'. use_tls=0 in LSAN_OPTIONS: GCC 12's
# LeakSanitizer records a bogus range for the thread-local block of a library loaded at
# run time (verbosity=1 shows e.g. "DTLS 9 at 0x122e-0x800002330"), and its tracer
# thread dies reading it at exit ("Tracer caught signal 11") after every test has
# passed, in whichever executable loads such a library in that layout. Without
# thread-local storage as roots it can only report more, never hide a leak; what it then
# reports of system libraries' per-thread caches is suppressed in tests/lsan.supp.

begin "ASan+UBSan suite"
ctest --preset sanitize-suite
done_stage "ASan+UBSan suite"

begin "ASan+UBSan xcb"
"${xvfb[@]}" ctest --preset sanitize-xcb
done_stage "ASan+UBSan xcb"

begin "fuzzers"
fuzz_summary=$(mktemp)
fuzz/run.sh 25 | tee "$fuzz_summary"
done_stage "$(grep -c 'no crash' "$fuzz_summary") fuzzers"
rm -f "$fuzz_summary"

begin "package"
scripts/package-check.sh build
done_stage "package"

begin "nothing left behind"
nothing_left
done_stage "nothing left behind"

summary=$(printf '%s, ' "${passed[@]}")
echo "scripts/test.sh: all passed (${summary%, })"
