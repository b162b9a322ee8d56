#!/usr/bin/env bash
# Builds the differential scan fuzzer (clang, libFuzzer, ASan+UBSan) into
# build/fuzz/ and runs it for the given number of seconds (default 300): the
# SSE2 scan for the whole time, then the portable scan for a tenth of it.
# The corpus grows in build/fuzz/corpus; the committed seeds are read too.
# Exits non-zero on a finding; the input that shows it lands in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
out=build/fuzz
mkdir -p "$out/corpus"

flags=(-std=c++17 -O2 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -I. -Itests/native)
sources=(tests/fuzz/scan_fuzz.cpp engine/scan.cpp)
clang++ "${flags[@]}" "${sources[@]}" -o "$out/scan_fuzz"
clang++ "${flags[@]}" -DWORDGLINT_PORTABLE_SCAN "${sources[@]}" -o "$out/scan_fuzz_portable"

run() {
    local bin=$1 time=$2 log="$out/$(basename "$1").log"
    echo "fuzz: $bin for ${time}s"
    local status=0
    "$bin" -max_len=4096 -max_total_time="$time" -print_final_stats=1 \
        -artifact_prefix="$out/" "$out/corpus" tests/fuzz/corpus >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|Done)' "$log" || true
    if [ "$status" -ne 0 ]; then
        grep -E -A30 'scan differs|ERROR|runtime error' "$log" | head -60
        echo "fuzz: finding in $bin (log: $log)"
        return 1
    fi
}

portable=$((seconds / 10))
[ "$portable" -ge 5 ] || portable=5
run "$out/scan_fuzz" "$seconds"
run "$out/scan_fuzz_portable" "$portable"
