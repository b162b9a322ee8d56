#!/usr/bin/env bash
# The DLL as someone who wants only the DLL builds it: a copy of the tree,
# a fresh build folder with -DBUILD_TESTING=OFF, and a PATH that holds CMake,
# make and mingw-w64's i686 tools and nothing else (no Wine, no native
# compiler), GoogleTest's sources pointed at an empty folder. Once with each
# i686 compiler here (-posix, -win32): the DLL is byte for byte the release's
# (dist/Wordglint.dll), and cmake --install puts it and the archive's
# INSTALL.txt into the prefix. Without the compilers the toolchain file says
# what is missing, and with the tests on and no GoogleTest the configure
# names it.
#
#   tests/suites/dll_alone.sh
#   (scripts/test.sh builds first: make dist)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
dll=$PWD/dist/Wordglint.dll
archive=$(release_archive "$dll")
check "dist/ holds the release's DLL and archive (make dist)" '[ -f "$dll" ] && [ -f "$archive" ]'

work=$(mktemp -d "${TMPDIR:-/tmp}/wordglint-dll-alone.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("INSTALL.txt"))' \
    "$archive" >"$work/INSTALL.txt" 2>/dev/null
mkdir "$work/tools" "$work/bare" "$work/no-googletest"
for t in cmake make; do
    ln -s "$(command -v $t)" "$work/tools/$t"
    ln -s "$(command -v $t)" "$work/bare/$t"
done
for t in /usr/bin/i686-w64-mingw32-*; do ln -s "$t" "$work/tools/"; done
# What the build sees: nothing of the machine's but these tools, and where a
# private mount namespace can be had (as root), GoogleTest's installed
# sources hidden under an empty folder as well.
googletest=/usr/src/googletest
hide=0
if [ -d "$googletest" ] && unshare -m --propagation private mount --bind "$work/no-googletest" "$googletest" 2>/dev/null; then
    hide=1
fi
alone() {
    if [ "$hide" = 1 ]; then
        unshare -m --propagation private /bin/sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
            sh "$work/no-googletest" "$googletest" env -i HOME="$work" PATH="$1" "${@:2}"
    else
        env -i HOME="$work" PATH="$1" "${@:2}"
    fi
}
check "the build's PATH has no Wine, no native compiler, no clang" \
    '! alone "$work/tools" /bin/sh -c "command -v wine || command -v g++ || command -v cc || command -v clang"'
if [ "$hide" = 1 ]; then
    check "GoogleTest's sources are hidden from the build ($googletest is empty there)" \
        'alone "$work/tools" /bin/sh -c "[ ! -e $googletest/googletest/CMakeLists.txt ]"'
else
    skip "GoogleTest's sources hidden from the build" "no private mount namespace here (not root, or no unshare); the build is told an empty folder for them instead"
fi

for model in posix win32; do
    cxx=i686-w64-mingw32-g++-$model
    if [ ! -e "$work/tools/$cxx" ]; then
        skip "the DLL from $cxx alone" "$cxx is not installed (Debian: g++-mingw-w64-i686-$model)"
        continue
    fi
    src=$work/src-$model
    mkdir "$src"
    copy_tree "$src"
    log=$work/$model.log
    (
        cd "$src" &&
            alone "$work/tools" cmake -S . -B out -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
                -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
                -DWORDGLINT_GOOGLETEST_SOURCE="$work/no-googletest" &&
            alone "$work/tools" cmake --build out --target Wordglint -j 4 &&
            alone "$work/tools" cmake --install out --prefix "$work/installed-$model"
    ) >"$log" 2>&1 || { echo "the build with $cxx failed:"; tail -n 20 "$log"; }
    check "with $cxx alone, the DLL is byte for byte the release's" \
        'cmp "$dll" "$src/dist/Wordglint.dll"'
    check "with $cxx, cmake --install puts the DLL and the archive's INSTALL.txt into the prefix" \
        'cmp -s "$dll" "$work/installed-$model/Wordglint.dll" && [ -s "$work/INSTALL.txt" ] && cmp "$work/INSTALL.txt" "$work/installed-$model/INSTALL.txt"'
done

# No compiler named: the one the toolchain file finds itself gives the same bytes.
src=$work/src-found
mkdir "$src"
copy_tree "$src"
(
    cd "$src" &&
        alone "$work/tools" cmake -S . -B out -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
            -DBUILD_TESTING=OFF -DWORDGLINT_GOOGLETEST_SOURCE="$work/no-googletest" &&
        alone "$work/tools" cmake --build out --target Wordglint -j 4
) >"$work/found.log" 2>&1 || { echo "the build with the compiler the toolchain file found failed:"; tail -n 20 "$work/found.log"; }
check "with the compiler the toolchain file finds itself, the DLL is byte for byte the release's" \
    'cmp "$dll" "$src/dist/Wordglint.dll"'

# No compiler at all: the toolchain file's own words, before any compiler check.
out=$(cd "$work/src-posix" 2>/dev/null &&
    alone "$work/bare" cmake -S . -B "$work/bare-out" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DBUILD_TESTING=OFF 2>&1)
check "with no i686 compiler on PATH, the configure fails saying which it looked for" \
    'grep -q "No i686 mingw-w64 C++ compiler on PATH" <<<"$out"'
# The tests on, GoogleTest's sources elsewhere: the configure names them.
out=$(cd "$work/src-posix" 2>/dev/null &&
    alone "$work/tools" cmake -S . -B "$work/tests-out" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DWORDGLINT_GOOGLETEST_SOURCE="$work/no-googletest" 2>&1)
check "with the tests on and no GoogleTest sources, the configure says so and how to do without" \
    'grep -q "need GoogleTest.s sources" <<<"$out" && grep -q "BUILD_TESTING=OFF" <<<"$out"'
finish
