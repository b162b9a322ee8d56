#!/usr/bin/env bash
# Runs every suite of tests/suites/ (the engine's first, the others in name
# order), or the suites named, and ends with one line:
# "N passed, N failed, N skipped".
#
#   scripts/test.sh [SUITE...]     e.g. scripts/test.sh engine pe_check
#
# First it builds what the suites run (each suite's header names its make
# targets), in one make whose output goes to build/test-logs/build.log; a
# build that fails ends the run there, so no suite runs a stale build.
# Each suite's whole output is kept in build/test-logs/SUITE.log; the
# terminal gets all of it but the lines that report a pass, so every
# failure's own line shows, then one line per suite with its counts and time.
# Every count is of tests (scripts/lib.sh says what one is).
# Above the last line: the suites that failed, each failing test by name with
# the place of its first failure, and the parts skipped here.
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    echo
    echo "The suites (tests/suites/NAME.sh; each answers --help too):"
    for s in "$(dirname "$0")"/../tests/suites/*.sh; do
        # The first sentence of its header, whole, wrapped under its name.
        sed -n '2,/^#$/s/^# *//p' "$s" | tr '\n' ' ' | sed -E 's/\. .*/./' | fold -s -w 78 |
            awk -v name="$(basename "$s" .sh)" '{ sub(/ +$/, ""); printf "  %-17s %s\n", NR == 1 ? name : "", $0 }'
    done
    exit 0
fi
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
logs=build/test-logs
mkdir -p "$logs"
failed_suites=()

suites=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        [ -f "tests/suites/$name.sh" ] || { echo "test: no suite tests/suites/$name.sh" >&2; exit 2; }
        suites+=("tests/suites/$name.sh")
    done
else
    suites=(tests/suites/engine.sh)
    for s in tests/suites/*.sh; do
        [ "$s" = tests/suites/engine.sh ] || suites+=("$s")
    done
fi
started=$SECONDS
# What the suites run, built first: each suite's header names it in a line
# "#   (scripts/test.sh builds first: make TARGET...)".
targets=()
for s in "${suites[@]}"; do
    read -ra needs <<<"$(sed -nE 's/^#   \(scripts\/test\.sh builds first: make (.*)\)$/\1/p' "$s")"
    targets+=("${needs[@]}")
done
if [ ${#targets[@]} -gt 0 ]; then
    mapfile -t targets < <(printf '%s\n' "${targets[@]}" | awk '!seen[$0]++')
    echo "build: make ${targets[*]} (its output in $logs/build.log)"
    if ! make "${targets[@]}" </dev/null >"$logs/build.log" 2>&1; then
        grep -E ': (fatal )?error|\*\*\*|FAILED' "$logs/build.log" | head -n 20
        echo "FAIL: the build (make ${targets[*]}) failed, so no suite ran; its whole output is in $logs/build.log"
        add_counts 0 1 1
        finish
        exit
    fi
    warnings=$(grep -c ': warning: ' "$logs/build.log")
    echo "build: done in $((SECONDS - started)) s$([ "$warnings" = 0 ] || echo ", with $warnings compiler warnings (in $logs/build.log)")"
fi
for s in "${suites[@]}"; do
    name=$(basename "$s" .sh)
    log=$logs/$name.log
    start=$SECONDS
    bash "$s" 2>&1 | drop_cr | tee "$log" | terminal_lines
    status=${PIPESTATUS[0]}
    counts=$(counts_in "$log")
    if [ -z "$counts" ]; then
        echo "FAIL: $s ended (status $status) without its count"
        add_counts 0 1 1
    else
        read -r p f k <<<"$counts"
        add_counts "$p" "$f" "$status" "${k:-0}"
    fi
    echo "== $name: $((last_pass + last_fail + last_skipped)) tests: $last_pass passed, $last_fail failed, $last_skipped skipped ($((SECONDS - start)) s)"
    [ "$last_fail" -eq 0 ] || failed_suites+=("$name")
done

echo "all suites took $((SECONDS - started)) s; every count is of tests (a GoogleTest test, or one shell check)"
if [ ${#failed_suites[@]} -gt 0 ]; then
    echo "failing suites: ${failed_suites[*]} (whole logs in $logs/)"
    echo "failing tests, with where each first failed:"
    for name in "${failed_suites[@]}"; do
        failing_tests "$logs/$name.log" | awk -v suite="$name" -v logfile="$logs/$name.log" '
            NR <= 10 { print "  " suite ": " $0 }
            END { if (NR > 10) print "  " suite ": and " NR - 10 " more (" logfile ")" }'
    done
fi
if [ "$skipped" -gt 0 ]; then
    echo "skipped here:"
    for s in "${suites[@]}"; do
        name=$(basename "$s" .sh)
        sed -nE "s/^SKIP: /  $name: /p" "$logs/$name.log"
    done
fi
finish
