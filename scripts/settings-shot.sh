#!/usr/bin/env bash
# The pictures in docs/ (make settings-shot): the stand-in IDE loads
# dist/Wordglint.dll under Wine, headless on an Xvfb of its own, and
#   docs/settings-dialog.png  opens the settings dialog from the add-in's menu
#                             item as a click would, takes it with its frame
#                             and closes it with Cancel;
#   docs/standin-demo.png     the demo's window (make demo): hWnd selected in
#                             the bundled sample, highlighted.
# The colours are those of the stand-in's settings file
# (build/win32/standin/WordglintIde.ini; the defaults unless edited). The
# pictures are taken in a Wine prefix of their own, build/wineprefix-pictures,
# whose font path is Wine's own fonts (Debian's fonts-wine, which Debian's
# Wine does not load by itself): Marlett draws the window buttons, Tahoma the
# captions. The tests' prefix keeps the fonts the scenarios were written with.
# The PNGs hold no time stamps: the same windows give the same files.
#
#   scripts/settings-shot.sh [OUT.png]     (with OUT.png: only the dialog, to OUT.png)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
exe=build/win32/standin/WordglintIde.exe
dll=dist/Wordglint.dll
fonts=/usr/share/wine/fonts
for f in "$exe" "$dll" "$fonts/marlett.ttf"; do
    [ -f "$f" ] || { echo "settings-shot: $f is missing (make standin builds the programs, make setup the fonts)" >&2; exit 1; }
done
export WORDGLINT_WINEPREFIX=$PWD/build/wineprefix-pictures

# Wine's font path, HKCU\Software\Wine\Fonts "Path", written into the prefix
# once (the stand-in's usage run creates the prefix).
fonts_value="\"Path\"=\"$(winpath "$fonts" | sed 's/\\/\\\\/g')\""
reg=$WORDGLINT_WINEPREFIX/user.reg
if ! grep -qxF "$fonts_value" "$reg" 2>/dev/null; then
    [ -f "$reg" ] || bash scripts/wine-run.sh "$exe" >/dev/null 2>&1
    [ -f "$reg" ] || { echo "settings-shot: no Wine prefix at $WORDGLINT_WINEPREFIX" >&2; exit 1; }
    value=$fonts_value awk '
        BEGIN { value = ENVIRON["value"] }
        /^\[/ { inside = /^\[Software\\\\Wine\\\\Fonts\] / }
        inside && /^"Path"=/ { next }
        { print }
        inside && /^\[/ { print value; done = 1 }
        END { if (!done) printf "\n[Software\\\\Wine\\\\Fonts]\n%s\n", value }' "$reg" >"$reg.new" && mv "$reg.new" "$reg"
fi

mkdir -p build/demo
# Takes one picture: a stand-in mode and its arguments, the BMP it writes, the PNG.
shoot() {
    local bmp=build/demo/$1.bmp out=$2; shift 2
    rm -f "$bmp"
    bash scripts/wine-run.sh --timeout 120 "$exe" "$@" --dll "$(winpath "$dll")"
    local status=$?
    [ "$status" = 0 ] && [ -s "$bmp" ] || { echo "settings-shot: no picture $bmp (status $status; the stand-in's words are above)" >&2; exit 1; }
    convert "$bmp" -strip -define png:exclude-chunks=date,time "$out" || { echo "settings-shot: converting $bmp failed" >&2; exit 1; }
    echo "settings-shot: wrote $out"
}
shoot settings-dialog "${1:-docs/settings-dialog.png}" --settings-shot "$(winpath build/demo)\\settings-dialog.bmp"
[ $# -ge 1 ] && exit 0
shoot standin-demo docs/standin-demo.png --demo "$(winpath standin/sample.asm)" --shot "$(winpath build/demo)\\standin-demo.bmp"
