#!/usr/bin/env bash
# Writes the release archive dist/Wordglint-<version>.zip from the built
# dist/Wordglint.dll (make dist builds it first). The version is read back
# from the DLL's own version resource. The archive holds, in this order:
#   Wordglint.dll    the add-in
#   INSTALL.txt      release/INSTALL.txt for Windows users
#   CHANGELOG.txt    CHANGELOG.md, what each version changed for the user
#   SHA256SUMS.txt   the SHA-256 sums of the three, as sha256sum -c reads them
# The three texts have CR LF line ends, so Notepad shows their lines.
# Every entry has the same fixed time and attributes, so the same DLL always
# gives the same archive, byte for byte.
#
#   scripts/dist.sh
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
dll=dist/Wordglint.dll
[ -f "$dll" ] || { echo "dist: $dll is missing (make dll builds it)" >&2; exit 1; }
version=$(dll_version "$dll")
[ -n "$version" ] || { echo "dist: no version resource in $dll" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$dll" "$stage/Wordglint.dll"
crlf() { sed -e 's/\r*$/\r/'; }
sed -e "s/VERSION/$version/" release/INSTALL.txt | crlf >"$stage/INSTALL.txt"
crlf <CHANGELOG.md >"$stage/CHANGELOG.txt"
(cd "$stage" && sha256sum Wordglint.dll INSTALL.txt CHANGELOG.txt | crlf >SHA256SUMS.txt)

archive=dist/Wordglint-$version.zip
python3 - "$stage" "$archive" <<'PY'
import os, sys, zipfile
stage, archive = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(archive + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
    for name in ["Wordglint.dll", "INSTALL.txt", "CHANGELOG.txt", "SHA256SUMS.txt"]:
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0          # MS-DOS: no Unix owner or mode bits
        info.external_attr = 0x20       # the archive attribute alone
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(archive + ".tmp", archive)
PY
echo "dist: wrote $archive"
