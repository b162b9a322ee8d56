#!/usr/bin/env bash
# The stand-in IDE's scenarios under Wine, in one Wine start: the editor's own
# geometry and answers, the host's records and notices, and the add-in as the
# host sees it. Builds nothing (make test builds first). Relays GoogleTest's
# output and counts its tests.
#
#   tests/suites/standin.sh [--dll DLL] [--gtest_filter=PATTERNS] [other flags of the program]
#   e.g. tests/suites/standin.sh --gtest_filter='Hooks.*:Menu.*'
#
# DLL defaults to dist/Wordglint.dll. Set QEMU_CPU to run under another
# processor model where qemu runs the 32-bit programs.
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
exe=build/win32/tests/standin/WordglintScenarios.exe
dll=dist/Wordglint.dll
args=()
while [ $# -gt 0 ]; do
    if [ "$1" = --dll ] && [ $# -ge 2 ]; then
        dll=$2
        shift 2
    else
        args+=("$1")
        shift
    fi
done
for f in "$exe" "$dll"; do
    if [ ! -f "$f" ]; then
        echo "FAIL: $f is missing (make scenarios builds it)"
        add_counts 0 1 1
        finish
        exit
    fi
done

gtest_counted "the scenarios under Wine" bash scripts/wine-run.sh --timeout "${STANDIN_TIMEOUT:-2400}" "$exe" "$(winpath "$dll")" "${args[@]}"
finish
