#!/usr/bin/env bash
# The demo (make demo): the stand-in IDE opens the bundled sample source,
# selects a word with whole-word, substring and case-only occurrences on its
# first page, lets the add-in paint, saves a picture of the window as
# demo.png and prints the add-in's status bar text.
#
#   scripts/demo.sh [--interactive] [--word WORD] [--file SOURCE]
#
# Headless on an Xvfb of its own by default. With --interactive and a
# DISPLAY, the IDE stays open for a person: select words with the mouse
# (double-click selects a word), scroll, F6 splits, View > Next window.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
word=hWnd
file=standin/sample.asm
interactive=()
timeout_s=300
while [ $# -gt 0 ]; do
    case $1 in
        --interactive) interactive=(--interactive); timeout_s=86400; shift ;;
        --word) word=$2; shift 2 ;;
        --file) file=$2; shift 2 ;;
        *) echo "usage: demo.sh [--interactive] [--word WORD] [--file SOURCE]" >&2; exit 2 ;;
    esac
done
if [ ${#interactive[@]} -gt 0 ] && [ -z "${DISPLAY:-}" ]; then
    # Nobody could close a window on a hidden display: run the headless demo.
    echo "demo: --interactive needs a DISPLAY; running headless" >&2
    interactive=()
    timeout_s=300
fi
exe=build/win32/standin/WordglintIde.exe
dll=dist/Wordglint.dll
for f in "$exe" "$dll" "$file"; do
    [ -f "$f" ] || { echo "demo: $f is missing (make standin builds it)" >&2; exit 1; }
done

mkdir -p build/demo
bmp=build/demo/demo.bmp
rm -f "$bmp"
bash scripts/wine-run.sh "${interactive[@]}" --timeout "$timeout_s" "$exe" --demo "$(winpath "$file")" \
    --word "$word" --shot "$(winpath build/demo)\\demo.bmp" --dll "$(winpath "$dll")" "${interactive[@]}" \
    2>&1 | tr -d '\r' >build/demo/log
status=${PIPESTATUS[0]}
cat build/demo/log
[ "$status" -eq 0 ] || { echo "demo: the stand-in failed (status $status)" >&2; exit 1; }
[ -s "$bmp" ] || { echo "demo: no picture was written" >&2; exit 1; }
convert "$bmp" demo.png || { echo "demo: converting the picture failed" >&2; exit 1; }
echo "demo: wrote demo.png"
