#!/usr/bin/env bash
# The DLL as the host sees it: PE32 i386, the two exports by their plain names,
# imports from the four system DLLs and nothing else; then tests/pe reads the
# image itself and checks exports, imports, the settings dialog template field
# by field and the version resource.
set -u
cd "$(dirname "$0")/../.."
dll=dist/Wordglint.dll
pass=0 fail=0
check() {
    if eval "$2"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: $1"; fi
}
dump=$(i686-w64-mingw32-objdump -p "$dll" 2>&1)
check "file is PE32 for i386" '[[ "$(file -b "$dll")" == "PE32 executable (DLL)"*"Intel 80386"* ]]'
exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -nE 's/^\s*\[ *[0-9]+\] (\S+)$/\1/p' | sort | tr '\n' ' ')
check "exports are exactly AddinProc and InstallAddin (got: $exports)" '[ "$exports" = "AddinProc InstallAddin " ]'
imports=$(echo "$dump" | sed -nE 's/^\s*DLL Name: (\S+)$/\1/p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "imports only comdlg32, gdi32, kernel32, user32 (got: $imports)" '[ "$imports" = "COMDLG32.DLL GDI32.DLL KERNEL32.DLL USER32.DLL " ]'
check "no heap allocator imported" '! echo "$dump" | grep -qE "\b(HeapAlloc|GlobalAlloc|LocalAlloc|VirtualAlloc|malloc)\b"'

# Adds a GoogleTest run's counts; a run that ends without its summary (missing
# binary, crash) counts as one failure.
run_gtest() {
    local label=$1 bin=$2 log status p f
    if [ ! -x "$bin" ]; then
        fail=$((fail + 1)); echo "FAIL: $label: $bin is missing (run make native)"; return
    fi
    log=$(WORDGLINT_DLL="$PWD/$dll" "$bin" --gtest_brief=1 2>&1)
    status=$?
    p=$(echo "$log" | sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' | tail -n1)
    f=$(echo "$log" | sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' | tail -n1)
    p=${p:-0} f=${f:-0}
    if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
    if [ "$f" -ne 0 ]; then
        echo "FAIL: $label:"
        echo "$log" | grep -vE '^(Running main|\[==========\]|\[  PASSED  \])' | sed 's/^/    /'
    fi
    pass=$((pass + p)); fail=$((fail + f))
}
run_gtest "PE image checks" build/native/tests/pe/pe_check
# The damaged-image sweeps mean most under the sanitizers; run them there too when built.
[ -x build/native-asan/tests/pe/pe_check ] && run_gtest "PE image checks (ASan+UBSan)" build/native-asan/tests/pe/pe_check

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
