#!/usr/bin/env bash
# Builds Quorvel and runs every test, in stages: the whole suite with the window tests
# on the offscreen platform, the tests that need an X server under Xvfb with the xcb
# platform, both again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a bounded time, and the Debian package through lintian. Warnings fail the
# build. The last line says whether all passed, or which stage failed.
#   scripts/test.sh           every stage
#   scripts/test.sh quick     install, build, the suite and the xcb tests only
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

stage=""
passed=()
trap 'status=$?; if [ $status -ne 0 ]; then echo "scripts/test.sh: FAILED in stage \"$stage\" (passed before it: ${passed[*]:-none})" >&2; fi' EXIT
begin() { stage=$1; echo "== scripts/test.sh: $stage"; }
done_stage() { passed+=("$1"); }

begin "install"
scripts/deps.sh test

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

summary=$(printf '%s, ' "${passed[@]}")
echo "scripts/test.sh: all passed (${summary%, })"
