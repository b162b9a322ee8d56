#!/usr/bin/env bash
# Runs the differential scan fuzzer (built by `make fuzz-targets` into
# build/fuzz/) against the plain reference scan:
#
#   scripts/fuzz.sh [--each] [--fast] [SECONDS | --runs N]
#
# By default one run in which every input goes through every scan path the
# processor has, each forced in turn: its count of executions is each path's.
# With --each, one run per path, forced alone. SECONDS (default 300) or N
# executions bound each run. --fast runs the build without AddressSanitizer:
# the same comparison with the reference, about ten times the executions, but
# a read past the page is found only if it changes a result. The corpus grows in build/fuzz/corpus; the
# committed seeds are read too. Exits non-zero on a finding; the input that
# shows it lands in build/fuzz/.
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/fuzz/tests/fuzz/scan_fuzz
out=build/fuzz
paths=(all)
limit=(-max_total_time=300)
while [ $# -gt 0 ]; do
    case $1 in
        --each) paths=(portable sse2 avx2); shift ;;
        --fast) bin=build/fuzz/tests/fuzz/scan_fuzz_fast; shift ;;
        --runs) limit=(-runs="$2"); shift 2 ;;
        [0-9]*) limit=(-max_total_time="$1"); shift ;;
        *) echo "usage: fuzz.sh [--each] [--fast] [SECONDS | --runs N]" >&2; exit 2 ;;
    esac
done
[ -x "$bin" ] || { echo "fuzz: $bin is missing (make fuzz-targets builds it)" >&2; exit 1; }
mkdir -p "$out/corpus"

status=0
for path in "${paths[@]}"; do
    log="$out/scan_fuzz_$path.log"
    echo "fuzz: path $path, ${limit[*]}"
    run=0
    WORDGLINT_SCAN_PATH=$path "$bin" -max_len=4096 "${limit[@]}" -print_final_stats=1 \
        -artifact_prefix="$out/$path-" "$out/corpus" tests/fuzz/corpus >"$log" 2>&1 || run=$?
    grep -E '^(scan_fuzz: the|stat::number_of_executed_units|Done)' "$log" || true
    if [ "$run" -ne 0 ]; then
        # What differed or broke, a few lines of each, and where the input
        # went; the stack of the target's own abort says nothing more.
        awk '/scan differs|runtime error|cannot run|ERROR: AddressSanitizer/ { show = 8 }
             /Test unit written to/ { print; next }
             /ERROR: libFuzzer: deadly signal/ { show = 0 }
             show > 0 { print; show-- }' "$log" | head -n 30
        echo "fuzz: finding on path $path (log: $log)"
        status=1
    fi
done
exit "$status"
