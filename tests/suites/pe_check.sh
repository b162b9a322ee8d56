#!/usr/bin/env bash
# The DLL as the host sees it: PE32 i386, the two exports by their plain names,
# imports from the four system DLLs and nothing else.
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
echo "$pass passed, $fail failed"
