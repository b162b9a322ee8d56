#!/usr/bin/env bash
# The stand-in IDE's scenarios under Wine, in one Wine start: the editor's own
# geometry and answers, the host's records and notices, and the add-in as the
# host sees it. Builds nothing (scripts/test.sh builds first). Relays GoogleTest's
# output and counts its tests.
#
#   tests/suites/standin.sh [--dll DLL] [--name NAME] [--gtest_filter=PATTERNS] [other flags of the program]
#   e.g. tests/suites/standin.sh --gtest_filter='Hooks.*:Menu.*'
#   (scripts/test.sh builds first: make scenarios)
#
# DLL defaults to dist/Wordglint.dll. Each test's result is a line as it
# ends, "NAME: 12/N passed Suite.Test (1.2 s)", N counting this suite's own
# check after the run as well (its line is the last); NAME ("standin" unless
# told) tells a run of other suites (against the archive's DLL, under an
# emulated processor) from this one's. Set QEMU_CPU to run under another
# processor model where qemu runs the 32-bit programs. Afterwards it checks
# that the Wine prefix's temporary folder is as the run found it; the run's
# own files are in build/scenario-files/, kept there only after a failure.
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
exe=build/win32/tests/standin/WordglintScenarios.exe
dll=dist/Wordglint.dll
name=standin
args=()
while [ $# -gt 0 ]; do
    if [ "$1" = --dll ] && [ $# -ge 2 ]; then
        dll=$2
        shift 2
    elif [ "$1" = --name ] && [ $# -ge 2 ]; then
        name=$2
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

label="the scenarios under Wine"
[ "$name" = standin ] || label="$label ($name)"
# The run's own files (settings files, copies of the DLL, the generators'
# scripts) go into a folder of its own, kept when the run fails (a replay
# may need a script there) and removed when it passes.
files=build/scenario-files/run-$(date +%Y%m%d-%H%M%S)-$$
mkdir -p "$files"
temp=$(wine_temp_entries)
gtest_counted "$label" bash scripts/wine-run.sh --timeout "${STANDIN_TIMEOUT:-2400}" "$exe" \
    "$(winpath "$dll")" --run-name "$name" --temp-dir "$(winpath "$files")" --checks-after 1 "${args[@]}"
run_failed=$last_fail
ran=$((last_pass + last_fail + last_skipped))
left=$(comm -13 <(echo "$temp") <(wine_temp_entries) | sed 's|.*/||' | head -n 5 | tr '\n' ' ')
check "$label left the Wine prefix's temporary folder as it found it${left:+ (left there: $left)}" \
    '[ -z "$left" ]'
# The check's line as the program's counter would give it, its last (a
# failure has its FAIL line above).
[ "$last_fail" = 0 ] && echo "$name: $((ran + 1))/$((ran + 1)) passed: the Wine prefix's temporary folder is as the run found it"
if [ "$run_failed" -eq 0 ]; then
    rm -rf "$files"
    rmdir build/scenario-files 2>/dev/null
else
    echo "the run's own files (copies of the DLL, settings, a replay's script) stay in $files"
fi
finish
