#!/usr/bin/env bash
# The stand-in IDE's scenarios under Wine, in one Wine start: the editor's own
# geometry and answers, the host's records and notices, and the add-in as the
# host sees it. Builds nothing (make test builds first). Relays the runner's
# lines and ends with its "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
exe=build/win32/standin/WordglintIde.exe
dll=dist/Wordglint.dll
for f in "$exe" "$dll"; do
    if [ ! -f "$f" ]; then
        echo "FAIL: $f is missing (run make dll)"
        echo "0 passed, 1 failed"
        exit 1
    fi
done
winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash scripts/wine-run.sh --timeout "${STANDIN_TIMEOUT:-2400}" "$exe" --scenarios "$(winpath "$dll")" "$@" 2>&1 | tr -d '\r' >"$log"
status=${PIPESTATUS[0]}
counts=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n1)
grep -vE '^[0-9]+ passed, [0-9]+ failed$' "$log"
if [ -z "$counts" ]; then
    echo "FAIL: the scenario runner ended (status $status) without its count"
    echo "0 passed, 1 failed"
    exit 1
fi
echo "$counts"
failed=$(echo "$counts" | sed -nE 's/.* ([0-9]+) failed$/\1/p')
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
