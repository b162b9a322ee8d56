#!/usr/bin/env bash
# The engine's and the colour set's GoogleTest suites, built natively: once
# plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Arguments go to both runs, e.g. --gtest_filter='Scan*'.
#
#   tests/suites/engine.sh [GTEST FLAGS...]
#   (scripts/test.sh builds first: make native native-asan)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
run_gtest "engine (native)" build/native/tests/native/engine_tests "$@"
run_gtest "engine (ASan+UBSan)" build/native-asan/tests/native/engine_tests "$@"
finish
