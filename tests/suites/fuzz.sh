#!/usr/bin/env bash
# The bounded differential fuzz run of the scan (about a minute): the product
# scan must give the reference scan's occurrences and counts on every input.
cd "$(dirname "$0")/../.."
if bash scripts/fuzz.sh 55; then
    echo "1 passed, 0 failed"
else
    echo "0 passed, 1 failed"
    exit 1
fi
