#!/usr/bin/env bash
# Runs every suite of tests/suites/ (the engine's first, the others in name
# order), or the suites named, and ends with one line:
# "N passed, N failed, N skipped".
#
#   scripts/test.sh [SUITE...]     e.g. scripts/test.sh engine pe_check
#
# Each suite's whole output is kept in build/test-logs/SUITE.log; the
# terminal gets all of it but the lines that report a pass, so every
# failure's own line shows, then one line per suite with its counts and time.
# Every count is of tests (scripts/lib.sh says what one is).
# Above the last line: the suites that failed, and the parts skipped here.
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    echo
    echo "The suites (tests/suites/NAME.sh; each answers --help too):"
    for s in "$(dirname "$0")"/../tests/suites/*.sh; do
        # The first sentence of its header.
        printf '  %-17s %s\n' "$(basename "$s" .sh)" \
            "$(sed -n '2,/^[^#]/s/^# *//p' "$s" | tr '\n' ' ' | sed -E 's/([.:;]) .*/\1/')"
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
fi
if [ "$skipped" -gt 0 ]; then
    echo "skipped here:"
    for s in "${suites[@]}"; do
        name=$(basename "$s" .sh)
        sed -nE "s/^SKIP: /  $name: /p" "$logs/$name.log"
    done
fi
finish
