#!/usr/bin/env bash
# Runs every suite of the project and ends with one line: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
total_pass=0
total_fail=0
failed_suites=()

# Adds a suite's counts; a suite that could not report counts as one failure.
record() {
    local name=$1 pass=$2 fail=$3 status=$4
    if [ "$status" -ne 0 ] && [ "$fail" -eq 0 ]; then fail=1; fi
    total_pass=$((total_pass + pass))
    total_fail=$((total_fail + fail))
    [ "$fail" -eq 0 ] || failed_suites+=("$name")
    echo "== $name: $pass passed, $fail failed"
}

# GoogleTest binary: counts from its summary lines.
run_gtest() {
    local name=$1 bin=$2 log
    log=$(mktemp)
    "$bin" --gtest_brief=1 >"$log" 2>&1
    local status=$?
    grep -E '^\[  FAILED  \] .*\.|ERROR|Sanitizer|runtime error' "$log" | head -40
    local pass fail
    pass=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' "$log" | tail -n1)
    fail=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -n1)
    rm -f "$log"
    record "$name" "${pass:-0}" "${fail:-0}" "$status"
}

# A suite that prints its own "N passed, N failed" last.
run_counted() {
    local name=$1; shift
    local log
    log=$(mktemp)
    "$@" >"$log" 2>&1
    local status=$?
    grep -vE '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 40
    local line pass fail
    line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n1)
    pass=$(echo "$line" | sed -nE 's/^([0-9]+) passed.*/\1/p')
    fail=$(echo "$line" | sed -nE 's/.* ([0-9]+) failed$/\1/p')
    rm -f "$log"
    record "$name" "${pass:-0}" "${fail:-0}" "$status"
}

run_gtest "engine (native)" build/native/tests/native/engine_tests
run_gtest "engine (ASan+UBSan)" build/native-asan/tests/native/engine_tests
for suite in tests/suites/*.sh; do
    [ -e "$suite" ] || continue
    run_counted "$(basename "$suite" .sh)" bash "$suite"
done

if [ ${#failed_suites[@]} -gt 0 ]; then
    echo "failing suites: ${failed_suites[*]}"
fi
echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
