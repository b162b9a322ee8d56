#!/usr/bin/env bash
# The DLL as the host and Windows see it: tests/pe reads the image itself and
# checks the headers (PE32, i386, a DLL), exactly the two exports by their
# plain names, imports from the four system DLLs only and no allocator, the
# settings dialog template field by field and the version resource.
#
#   tests/suites/pe_check.sh
#   (scripts/test.sh builds first: make dll native native-asan)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -u
cd "$(dirname "$0")/../.."
. scripts/lib.sh
dll=$PWD/dist/Wordglint.dll
WORDGLINT_DLL=$dll run_gtest "PE image checks" build/native/tests/pe/pe_check
# The damaged-image sweeps mean most under the sanitizers; run them there too when built.
if [ -x build/native-asan/tests/pe/pe_check ]; then
    WORDGLINT_DLL=$dll run_gtest "PE image checks (ASan+UBSan)" build/native-asan/tests/pe/pe_check
else
    skip "PE image checks (ASan+UBSan)" "not built: make native-asan"
fi
finish
