#!/usr/bin/env bash
# The generators' long runs, on demand (make test runs them bounded):
# random runs over the host interface, random pages compared pixel for
# pixel, and random jumps over whole texts. Prints each run's seed, size,
# time and result.
#
#   scripts/generators.sh [--steps N] [--pages N] [--jumps N] [--seed S] [--dll DLL]
#
# Defaults: 200,000 steps, 10,000 pages and 6,000 jumps of the generators'
# own seeds, against dist/Wordglint.dll. A failure is shrunk and printed with the
# command that replays it. Set WORDGLINT_WINEPREFIX to run beside other Wine
# runs (each prefix has a server of its own).
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -uo pipefail
cd "$(dirname "$0")/.."
steps=200000 pages=10000 jumps=6000 extra=()
while [ $# -gt 0 ]; do
    case $1 in
        --steps) steps=$2; shift 2 ;;
        --pages) pages=$2; shift 2 ;;
        --jumps) jumps=$2; shift 2 ;;
        --seed|--dll) extra+=("$1" "$2"); shift 2 ;;
        *) echo "usage: generators.sh [--steps N] [--pages N] [--jumps N] [--seed S] [--dll DLL]" >&2; exit 2 ;;
    esac
done
status=0
if [ "$steps" -gt 0 ]; then
    STANDIN_TIMEOUT=$((steps / 10 + 1200)) bash tests/suites/standin.sh --gtest_filter='Protocol.*' \
        --steps "$steps" "${extra[@]}" || status=1
fi
if [ "$pages" -gt 0 ]; then
    STANDIN_TIMEOUT=$((pages * 2 + 1200)) bash tests/suites/standin.sh --gtest_filter='Pages.*' \
        --pages "$pages" "${extra[@]}" || status=1
fi
if [ "$jumps" -gt 0 ]; then
    STANDIN_TIMEOUT=$((jumps / 4 + 1200)) bash tests/suites/standin.sh --gtest_filter='Jumps.*' \
        --jumps "$jumps" "${extra[@]}" || status=1
fi
exit $status
