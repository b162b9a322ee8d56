#!/usr/bin/env bash
# The scripts as a contributor meets them: every script of scripts/ and
# tests/suites/ answers --help with its usage (a line naming it) and exit
# status 0, and runs nothing on it: with the commands that build, run or
# install (make, cmake, the compilers, wine, Xvfb, apt-get, ...) replaced by
# stand-ins that note each call, no --help calls one, and nothing in build/
# or dist/ changes; each is executable, as its usage runs it by its path;
# scripts/test.sh --help lists every suite.
#
#   tests/suites/scripts.sh
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
shims=$(mktemp -d)
trap 'rm -rf "$shims"' EXIT
for c in make cmake ninja g++ clang clang++ i686-w64-mingw32-g++-posix i686-w64-mingw32-windres \
         i686-w64-mingw32-objdump wine wine64 wineserver wineboot Xvfb apt-get dpkg convert \
         python3 qemu-i386 git tar; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$c" "$shims" >"$shims/$c"
    chmod +x "$shims/$c"
done
mkdir -p build
marker=$(mktemp build/.scripts-help.XXXXXX)
changed() {
    find build dist -newer "$marker" ! -path 'build/test-logs*' ! -path "$marker" 2>/dev/null | head -n 3 | tr '\n' ' '
}
for s in scripts/*.sh tests/suites/*.sh; do
    rm -f "$shims/called"
    out=$(PATH="$shims:$PATH" timeout 60 bash "$s" --help 2>&1 </dev/null)
    status=$?
    name=$(basename "$s")
    check "$s --help prints its usage and exits 0 (status $status)" \
        '[ "$status" = 0 ] && grep -qE "(^|[ /])$name( |$)" <<<"$out"'
    # Its usage runs it by its path; only the sourced helpers are not run so.
    [ "$s" = scripts/lib.sh ] ||
        check "$s is executable, as its usage runs it" '[ -x "$s" ]'
    calls=$(head -n 3 "$shims/called" 2>/dev/null | tr '\n' ';')
    touched=$(changed)
    check "$s --help runs and changes nothing${calls:+ (it ran: $calls)}${touched:+ (it changed: $touched)}" \
        '[ -z "$calls" ] && [ -z "$touched" ]'
done
rm -f "$marker"
listing=$(bash scripts/test.sh --help 2>&1)
missing=""
for s in tests/suites/*.sh; do
    grep -qE "^  $(basename "$s" .sh) " <<<"$listing" || missing+=" $(basename "$s" .sh)"
done
check "scripts/test.sh --help lists every suite${missing:+ (not:$missing)}" '[ -z "$missing" ]'
finish
