#!/usr/bin/env bash
# The demo (make demo): the stand-in IDE opens a source file (the bundled
# sample by default), selects the first occurrence of a word (a whole word if
# there is one, hWnd by default) and scrolls it into view, lets the add-in
# paint, saves a picture of the window as demo.png and prints the add-in's
# status bar text with a legend of the colours and the counts.
#
#   scripts/demo.sh [--interactive] [--word WORD] [--file SOURCE]
#
# SOURCE is a path on this machine. A word the add-in cannot highlight there
# (not in the file, blanks, over 63 characters) ends the demo with a message
# and status 1, and demo.png stays as it was.
#
# Headless on an Xvfb of its own by default. With --interactive and a
# DISPLAY, the IDE stays open for a person: select words with the mouse
# (double-click selects a word), scroll, F6 splits, View > Next window.
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
word=()
file=standin/sample.asm
interactive=()
timeout_s=300
usage="usage: demo.sh [--interactive] [--word WORD] [--file SOURCE]"
while [ $# -gt 0 ]; do
    case $1 in
        --interactive) interactive=(--interactive); timeout_s=86400; shift ;;
        --word) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; word=(--word "$2"); shift 2 ;;
        --file) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; file=$2; shift 2 ;;
        *) echo "$usage" >&2; exit 2 ;;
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
for f in "$exe" "$dll"; do
    [ -f "$f" ] || { echo "demo: $f is missing (make standin builds it)" >&2; exit 1; }
done
[ -f "$file" ] || { echo "demo: $file is not a file" >&2; exit 1; }

mkdir -p build/demo
bmp=build/demo/demo.bmp
rm -f "$bmp"
kept() { [ -f demo.png ] && echo "demo: demo.png left as it was" >&2; exit 1; }
bash scripts/wine-run.sh "${interactive[@]}" --timeout "$timeout_s" "$exe" --demo "$(winpath "$file")" \
    "${word[@]}" --shot "$(winpath build/demo)\\demo.bmp" --dll "$(winpath "$dll")" "${interactive[@]}" \
    2>&1 | tr -d '\r' >build/demo/log
status=${PIPESTATUS[0]}
cat build/demo/log
case $status in
    0) ;;
    3) kept ;;  # the stand-in said why
    *) echo "demo: the stand-in failed (status $status; its output is above and in build/demo/log)" >&2; kept ;;
esac
[ -s "$bmp" ] || { echo "demo: no picture was written" >&2; kept; }
convert "$bmp" demo.png || { echo "demo: converting the picture failed" >&2; kept; }
echo "demo: wrote demo.png"
