#!/usr/bin/env bash
# The picture of the settings dialog in docs/ (make settings-shot): the
# stand-in IDE loads dist/Wordglint.dll under Wine, headless on an Xvfb of
# its own, opens the dialog from the add-in's menu item as a click would,
# saves a picture of it with its frame, closes it with Cancel, and the
# picture becomes a PNG. The colours are those of the stand-in's settings
# file (build/win32/standin/WordglintIde.ini; the defaults unless edited).
#
#   scripts/settings-shot.sh [OUT.png]     (docs/settings-dialog.png unless told)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
out=${1:-docs/settings-dialog.png}
exe=build/win32/standin/WordglintIde.exe
dll=dist/Wordglint.dll
for f in "$exe" "$dll"; do
    [ -f "$f" ] || { echo "settings-shot: $f is missing (make standin builds it)" >&2; exit 1; }
done
mkdir -p build/demo
bmp=build/demo/settings-dialog.bmp
rm -f "$bmp"
bash scripts/wine-run.sh --timeout 120 "$exe" --settings-shot "$(winpath build/demo)\\settings-dialog.bmp" \
    --dll "$(winpath "$dll")"
status=$?
[ "$status" = 0 ] && [ -s "$bmp" ] || { echo "settings-shot: no picture (status $status; the stand-in's words are above)" >&2; exit 1; }
# No time stamps in the PNG: the same dialog gives the same file.
convert "$bmp" -strip -define png:exclude-chunks=date,time "$out" || { echo "settings-shot: converting the picture failed" >&2; exit 1; }
echo "settings-shot: wrote $out"
