#!/usr/bin/env bash
# The same sources give the same bytes: builds the DLL and the release
# archive a second time, from a copy of the tree in another folder with its
# own build folder, and compares both with dist/.
#
#   tests/suites/reproducible.sh
#   (scripts/test.sh builds first: make dist)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
dll=dist/Wordglint.dll
archive=$(release_archive "$dll")
check "dist/ holds the DLL and an archive (make dist)" '[ -f "$dll" ] && [ -f "$archive" ]'

copy=$(mktemp -d "${TMPDIR:-/tmp}/wordglint-second-build.XXXXXX")
trap 'rm -rf "$copy"' EXIT
copy_tree "$copy"
(
    cd "$copy" &&
        cmake -S . -B out/cross -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null &&
        cmake --build out/cross --target Wordglint -j "$(nproc)" >/dev/null &&
        bash scripts/dist.sh >/dev/null
) >"$copy/build.log" 2>&1 || { echo "second build failed:"; tail -n 20 "$copy/build.log"; }

check "the second build's DLL is byte for byte dist/Wordglint.dll" \
    'cmp "$dll" "$copy/dist/Wordglint.dll"'
check "the second build's archive is byte for byte $archive" \
    'cmp "$archive" "$copy/$archive"'
finish
