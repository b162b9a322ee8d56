#!/usr/bin/env bash
# The release archive as a user gets it (make dist writes it): named after
# the DLL's version, four entries in a fixed order with a fixed time, sums
# that check, texts with CR LF line ends (Notepad's); and the DLL taken from
# the archive works in the stand-in IDE.
#
#   tests/suites/release.sh
#   (scripts/test.sh builds first: make dist scenarios)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
# The DLL's version is checked against the resource script by the PE checks.
version=$(dll_version dist/Wordglint.dll)
archive=dist/Wordglint-$version.zip
check "the archive is named after the DLL's version (got: $archive)" \
    '[ -n "$version" ] && [ -f "$archive" ]'

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
entries=$(python3 - "$archive" "$unpacked" <<'PY' 2>&1
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time, hex(i.external_attr))
    z.extractall(sys.argv[2])
PY
)
expected="Wordglint.dll 1980-01-01 00:00:00 0x20
INSTALL.txt 1980-01-01 00:00:00 0x20
CHANGELOG.txt 1980-01-01 00:00:00 0x20
SHA256SUMS.txt 1980-01-01 00:00:00 0x20"
check "entries, order, times and attributes are fixed (got: $(echo $entries))" \
    '[ "$entries" = "$expected" ]'
check "SHA256SUMS.txt sums exactly the DLL and the two texts, and they check" \
    '(cd "$unpacked" && [ "$(tr -d "\r" <SHA256SUMS.txt | cut -c67- | tr "\n" " ")" = "Wordglint.dll INSTALL.txt CHANGELOG.txt " ] && sha256sum --quiet -c SHA256SUMS.txt)'
check "the archive's DLL is dist/Wordglint.dll" 'cmp -s "$unpacked/Wordglint.dll" dist/Wordglint.dll'
check "the archive's CHANGELOG.txt is CHANGELOG.md" 'cmp -s <(tr -d "\r" <"$unpacked/CHANGELOG.txt") CHANGELOG.md'
crlf_only() {
    [ -s "$1" ] && [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d " ")" = 0d0a ]
}
install=$unpacked/INSTALL.txt
for text in INSTALL.txt CHANGELOG.txt SHA256SUMS.txt; do
    check "$text ends every line in CR LF" 'crlf_only "$unpacked/$text"'
    # Notepad reads a file without a byte-order mark in the system's code page.
    check "$text is plain ASCII" '! LC_ALL=C grep -q "[^[:print:][:space:]]" "$unpacked/$text"'
done
check "INSTALL.txt names the version, the settings section and how to remove it" \
    'grep -q "Wordglint $version" "$install" && grep -q "\[WORDGLINT\]" "$install" && grep -q "^Remove" "$install"'

# The host's view of the archive's DLL: installation and the keys it writes, menu,
# selection, paint.
run_counted bash tests/suites/standin.sh --dll "$unpacked/Wordglint.dll" --name "release, the archive's DLL" \
    --gtest_filter='Install.*:SettingsFile.InstallationWritesTheEightColourKeys:Menu.ItemGoesIntoSubmenuOnEachBuildCloseRemovesOne:Menu.CommandOpensSettingsDialogModallyOthersDoNot:Dispatch.SelectionNoticeGetsOneAndRefreshEmptySelectionClears:Paint.FourStylesInThePaneThePositionsBelongTo'
finish
