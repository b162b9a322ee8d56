#!/usr/bin/env bash
# Plain i686 code everywhere but in the scan's vector paths. qemu does not
# trap an SSE2 instruction under a processor model without SSE2, so the stand-in
# runs cannot show a stray one; the disassembly of the DLL's object files can.
# The vector paths' own objects are the detector's proof that it sees them.
#
#   tests/suites/instruction_sets.sh
#   (scripts/test.sh builds first: make dll)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
objects=build/win32/CMakeFiles/Wordglint.dir
sse2=$objects/engine/scan_sse2.cpp.obj
avx2=$objects/engine/scan_avx2.cpp.obj

# Instructions beyond the i686: any MMX, SSE, AVX or AVX-512 register, and
# the ones that name none (fences, MXCSR, streaming stores, prefetches,
# SSE3's fisttp, vzeroupper) or belong to later extensions (popcnt, lzcnt,
# tzcnt, BMI, movbe, crc32).
beyond='%([xyz]mm[0-9]|mm[0-7]\b|k[0-7]\b)|\s(lfence|mfence|sfence|ldmxcsr|stmxcsr|movnti|prefetch(nta|t0|t1|t2|w)|fisttp[a-z]*|emms|vzeroupper|vzeroall|popcnt|lzcnt|tzcnt|andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|mulx|rorx|sarx|shlx|shrx|movbe|crc32[a-z]*)\b'
beyond_in() { i686-w64-mingw32-objdump -d --no-show-raw-insn "$1" | grep -E "^\s+[0-9a-f]+:" | grep -E "$beyond"; }

mapfile -t all < <(find "$objects" -name '*.obj' | sort)
check "the DLL's objects are built (make dll)" '[ ${#all[@]} -ge 10 ] && [ -f "$sse2" ] && [ -f "$avx2" ]'
for obj in "${all[@]}"; do
    [ "$obj" = "$sse2" ] || [ "$obj" = "$avx2" ] && continue
    found=$(beyond_in "$obj" | head -n 5)
    check "${obj#"$objects"/} has only i686 instructions${found:+; found:
$found}" '[ -z "$found" ]'
done
check "the detector sees the SSE2 path's instructions, and no AVX there" \
    'beyond_in "$sse2" | grep -q "%xmm" && ! beyond_in "$sse2" | grep -qE "%ymm|^\s+[0-9a-f]+:\s+v"'
check "the detector sees the AVX2 path's instructions" 'beyond_in "$avx2" | grep -q "%ymm"'

# The objects are all of the DLL's code only if the link adds no library code.
defined=$(i686-w64-mingw32-nm --defined-only "${all[@]}" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u)
missing=$(i686-w64-mingw32-nm -u "${all[@]}" 2>/dev/null | awk 'NF == 2 {print $2}' | grep -v '^__imp_' | sort -u |
    comm -23 - <(echo "$defined"))
check "the objects need no library code beyond the four system DLLs${missing:+ (they need: $(echo $missing))}" \
    '[ -z "$missing" ]'
finish
