#!/usr/bin/env bash
# The C++ of the tree as .clang-format styles it, by clang-format 14 (called
# by its versioned name: another version formats some lines otherwise). Each
# file it would change is named with the number of places; `make format`
# formats them in place.
#
#   tests/suites/format.sh
#   (scripts/test.sh builds first: make setup)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh

if ! command -v clang-format-14 >/dev/null 2>&1; then
    check "clang-format-14 is installed (scripts/setup.sh installs it)" false
    finish
    exit
fi
mapfile -t files < <(cpp_files)
out=$(clang-format-14 --dry-run --Werror "${files[@]}" 2>&1)
status=$?
# One line per unformatted file: "FILE (N places)".
unformatted=$(sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' <<<"$out" |
    uniq -c | awk '{ print $2 " (" $1 ($1 == 1 ? " place)" : " places)") }')
if [ -n "$unformatted" ]; then
    sed 's/^/unformatted: /' <<<"$unformatted"
elif [ "$status" -ne 0 ]; then
    echo "$out" | head -n 20  # clang-format failed otherwise: its own words
fi
check "the ${#files[@]} C++ files of $cpp_folders are formatted as .clang-format says${unformatted:+ (not those named above; make format formats them)}" \
    '[ "${#files[@]}" -gt 0 ] && [ "$status" -eq 0 ]'
finish
