#!/usr/bin/env bash
# The bounded differential fuzz pass of the scan: each path, forced alone for
# about 15 s, must give the reference scan's occurrences and counts on every
# input. One check per path (skipped where the processor lacks it).
#
#   tests/suites/fuzz.sh        (FUZZ_SECONDS=15 a path unless set)
#   (scripts/test.sh builds first: make fuzz-targets)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
out=build/fuzz/suite
mkdir -p "$out"
rm -f build/fuzz/scan_fuzz_*.log
bash scripts/fuzz.sh --each "${FUZZ_SECONDS:-15}" >"$out/log" 2>&1
cat "$out/log"
for path in portable sse2 avx2; do
    log=build/fuzz/scan_fuzz_$path.log
    if grep -qs "cannot run the $path path" "$log"; then
        skip "the $path path against the reference scan" "this processor cannot run it"
        continue
    fi
    check "the $path path agrees with the reference scan" \
        "[ -f $log ] && grep -q '^scan_fuzz: the $path path' $log && grep -q '^Done ' $log && ! grep -q 'finding on path $path' $out/log"
done
finish
