#!/usr/bin/env bash
# The demo as a user meets it (make demo), run headless without a picture:
# on a file with CR LF line ends (the editor keeps one CR for each) it
# selects the word itself, where it stands in the file; a whole word is one by the add-in's own rule (the engine's
# delimiters), so "foo{" holds no whole foo; a word it cannot select ends
# scripts/demo.sh with its message and status 1, and demo.png is kept; the
# settings dialog's picture is taken and shows the default samples.
#
#   tests/suites/demo.sh
#   (scripts/test.sh builds first: make standin)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
exe=build/win32/standin/WordglintIde.exe
if [ ! -f "$exe" ] || [ ! -f dist/Wordglint.dll ]; then
    echo "FAIL: $exe or dist/Wordglint.dll is missing (make standin builds them)"
    add_counts 0 1 1
    finish
    exit
fi
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
sed 's/\r*$/\r/' standin/sample.asm >"$files/sample-crlf.asm"
printf 'mov foo{1}, eax\r\nfoo_bar dd 0\r\nx = foo\r\n' >"$files/braces.asm"

# file | word | what the demo says it selected | the add-in's status text
rows="$files/sample-crlf.asm|hWnd|hWnd on line 15, column 23 (a whole word)|On Page: Words 12 / Strings 8 / No case 9
$files/sample-crlf.asm|WinMain|WinMain on line 14, column 1 (a whole word)|On Page: Words 1 / Strings 1 / No case 0
$files/braces.asm|foo|foo on line 3, column 5 (a whole word)|On Page: Words 1 / Strings 3 / No case 0"
while IFS='|' read -r file word selected status; do
    out=$(bash scripts/wine-run.sh --timeout 120 "$exe" --demo "$(winpath "$file")" --word "$word" 2>&1)
    echo "$out"
    got_selected=$(sed -n 's/^selected: //p' <<<"$out")
    got_status=$(sed -n 's/^status: //p' <<<"$out")
    seen=""
    [ "$got_selected" = "$selected" ] || seen=" (it selected: ${got_selected:-nothing})"
    check "demo on ${file##*/} with --word $word selects $selected$seen" '[ -z "$seen" ]'
    seen=""
    [ "$got_status" = "$status" ] || seen=" (the status bar showed: \"$got_status\")"
    check "demo on ${file##*/} with --word $word: the status bar shows \"$status\"$seen" '[ -z "$seen" ]'
done <<<"$rows"

# The settings dialog's picture (scripts/settings-shot.sh): opened from the
# menu item, pictured with the four samples in their colours, then cancelled.
shot=$files/settings.bmp
out=$(bash scripts/wine-run.sh --timeout 120 "$exe" --settings-shot "$(winpath "$files")\\settings.bmp" 2>&1)
status=$?
echo "$out"
colours=$(convert "$shot" -format %c histogram:info:- 2>/dev/null)
missing=""
for c in 00FF00 804040 400040 1FE0C8; do
    grep -qi "#$c" <<<"$colours" || missing+=" #$c"
done
check "the settings dialog's picture is taken from the menu item (status $status)" \
    '[ "$status" = 0 ] && [ -s "$shot" ] && grep -q "^picture: " <<<"$out"'
check "the settings dialog's picture shows the four samples on the default backgrounds (the stand-in's WordglintIde.ini, unless edited)${missing:+ (not:$missing)}" \
    '[ -s "$shot" ] && [ -z "$missing" ]'

# A word not in the file: the script's message and status 1, demo.png as it was.
before=$(sha256sum demo.png 2>/dev/null)
out=$(bash scripts/demo.sh --file "$files/braces.asm" --word NoSuchWord 2>&1)
status=$?
# Quoted: these lines are meant to tell of a failure, and are no failure here.
echo "demo.sh with a word not in the file, meant to end with status 1, said:"
sed 's/^/  | /' <<<"$out"
check "demo.sh with a word not in the file ends with status 1 (got $status) and says why" \
    '[ "$status" = 1 ] && grep -q "'"'"'NoSuchWord'"'"' does not occur in braces.asm" <<<"$out"'
check "demo.sh with a word not in the file leaves demo.png as it was" \
    '[ "$(sha256sum demo.png 2>/dev/null)" = "$before" ]'
finish
