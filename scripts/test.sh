#!/usr/bin/env bash
# Runs every suite of the project and ends with one line: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
failed_suites=()

suite() {
    local name=$1
    echo "== $name: $last_pass passed, $last_fail failed"
    [ "$last_fail" -eq 0 ] || failed_suites+=("$name")
}

run_gtest "engine (native)" build/native/tests/native/engine_tests
suite "engine (native)"
run_gtest "engine (ASan+UBSan)" build/native-asan/tests/native/engine_tests
suite "engine (ASan+UBSan)"
for s in tests/suites/*.sh; do
    [ -e "$s" ] || continue
    run_counted bash "$s"
    suite "$(basename "$s" .sh)"
done

if [ ${#failed_suites[@]} -gt 0 ]; then
    echo "failing suites: ${failed_suites[*]}"
fi
finish
