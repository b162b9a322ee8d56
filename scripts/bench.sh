#!/usr/bin/env bash
# Builds and runs the scan benchmark; the JSON goes to build/bench.json and a
# table of ratios (from this one run) is printed at the end. Extra arguments
# go to the benchmark, e.g. --benchmark_filter=sample.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native --target scan_bench -j 2
build/native/bench/scan_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out=build/bench.json --benchmark_out_format=json "$@"
python3 bench/ratios.py build/bench.json
