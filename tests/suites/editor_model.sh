#!/usr/bin/env bash
# The stand-in editor's model (standin/editor_model.h), built natively: its
# lines, folding, positions, selection, scrolling and answers, without Wine;
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Arguments go to both runs, e.g. --gtest_filter='EditorModelFolding.*'.
#
#   tests/suites/editor_model.sh [GTEST FLAGS...]
#   (scripts/test.sh builds first: make native native-asan)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
run_gtest "editor model (native)" build/native/tests/native/editor_model_tests "$@"
run_gtest "editor model (ASan+UBSan)" build/native-asan/tests/native/editor_model_tests "$@"
finish
