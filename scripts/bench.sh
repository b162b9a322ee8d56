#!/usr/bin/env bash
# Runs the scan benchmark (make bench builds it first) twice:
#   1. glibc with AVX-512 held back, so memchr is its AVX2 version: the floor
#      of the AVX2 path; every contender runs;
#   2. glibc held to SSE2: the SSE2 path and memchr's SSE2 version only.
# Each ratio printed comes from one run. build/bench.json holds both runs'
# results, each marked with its glibc settings. Extra arguments go to both
# runs, e.g. --benchmark_filter=sample.
#
# Debian's Google Benchmark library (libbenchmark1debian) is compiled without
# NDEBUG, so it warns "Library was built as DEBUG" at every start. That
# changes only the library's own code (its internal checks are kept), which
# runs before and after each batch of iterations; the timed loops and the
# scan are compiled here as Release (-O3 -DNDEBUG). The figures hold; the
# warning is replaced by a line that says so.
#
#   scripts/bench.sh [BENCHMARK FLAGS...]   e.g. --benchmark_filter=sample
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/native/bench/scan_bench
[ -x "$bin" ] || { echo "bench: $bin is missing (make native builds it)" >&2; exit 1; }
no512=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX512CD
args=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
      --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
# The library's context lines (stderr) pass, its DEBUG warning explained.
explained() {
    sed -u 's/^\*\*\*WARNING\*\*\* Library was built as DEBUG.*/bench: the benchmark library says it was built as DEBUG: Debian builds it without NDEBUG; the timed loops are built as Release here, so the figures hold (scripts\/bench.sh)/'
}
# The library reports only once every repetition of every benchmark has run
# (they are interleaved): a line every 10 s says how far a run is.
run() {
    local what=$1 tunables=$2; shift 2
    local count started=$SECONDS ticker status=0
    count=$(GLIBC_TUNABLES=$tunables "$bin" --benchmark_list_tests "$@" 2>/dev/null | wc -l)
    # About 0.15 s for each repetition of a benchmark, its set-up included.
    local estimate=$((count * 5 * 15 / 100))
    echo "bench: $what: $count benchmarks, 5 repetitions each, about $estimate s" >&2
    (while sleep 10; do
        echo "bench: $what: $((SECONDS - started)) s of about $estimate s" >&2
    done) &
    ticker=$!
    GLIBC_TUNABLES=$tunables "$bin" "${args[@]}" "$@" 2>&1 >/dev/null | explained || status=$?
    kill "$ticker" 2>/dev/null
    wait "$ticker" 2>/dev/null || true
    echo "bench: $what: done in $((SECONDS - started)) s" >&2
    return "$status"
}
run "run 1 of 2 (glibc's AVX2 memchr as the floor)" "glibc.cpu.hwcaps=$no512" \
    --benchmark_out=build/bench-avx2.json "$@"
run "run 2 of 2 (glibc held to SSE2)" "glibc.cpu.hwcaps=-AVX2,-AVX,$no512" \
    --benchmark_out=build/bench-sse2.json --benchmark_filter='/(sse2|memchr)$' "$@"
python3 bench/ratios.py build/bench-avx2.json build/bench-sse2.json build/bench.json
