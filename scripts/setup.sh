#!/usr/bin/env bash
# Brings a Debian 12 machine (as root) to everything the project needs:
# native and mingw-w64 compilers, test libraries, clang-format 14 (the one
# version the tree is formatted with), Wine with its 32-bit half and its own
# fonts (fonts-wine: the pictures in docs/ draw the window buttons with its
# Marlett), Xvfb, ImageMagick, and, where the kernel cannot run 32-bit
# programs, qemu-user from backports registered through binfmt_misc.
# With --toolchain, only what the DLL needs: CMake, make and the mingw-w64
# i686 compiler and binutils (make dll runs that alone).
# Idempotent: a machine already set up passes through in well under a second.
#
#   scripts/setup.sh [--toolchain]   (as root; make dll, make demo and make test run it)
case ${1:-} in
    -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
    --toolchain) only_toolchain=1 ;;
    "") only_toolchain=0 ;;
    *) echo "usage: setup.sh [--toolchain]" >&2; exit 2 ;;
esac
set -uo pipefail

step() { echo "setup: $*" >&2; }
fail() { echo "setup: FAILED at step: $*" >&2; exit 1; }

runs_i386() {
    # The i386 dynamic loader is itself a 32-bit program.
    [ -x /lib/ld-linux.so.2 ] && /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

TOOLCHAIN_PKGS="cmake make g++-mingw-w64-i686-posix binutils-mingw-w64-i686"
NATIVE_PKGS="cmake make g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 xvfb xauth x11-utils imagemagick file python3
 clang-format-14"
WINE_PKGS="wine wine32:i386 wine64 libc6:i386 fonts-wine"

have_tools() {
    for c in cmake g++ clang clang-format-14 i686-w64-mingw32-g++-posix i686-w64-mingw32-windres \
             i686-w64-mingw32-objdump wine Xvfb xauth convert python3 sha256sum; do
        command -v "$c" >/dev/null 2>&1 || return 1
    done
    [ -f /usr/include/gtest/gtest.h ] && [ -f /usr/include/benchmark/benchmark.h ] || return 1
    [ -x /usr/lib/wine/wine ] && [ -f /usr/share/wine/fonts/marlett.ttf ]
}
have_all() { have_tools && runs_i386; }
# The compiler of either thread model will do (cmake/mingw-i686.cmake finds either).
have_toolchain() {
    for c in cmake make i686-w64-mingw32-windres; do
        command -v "$c" >/dev/null 2>&1 || return 1
    done
    command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 ||
        command -v i686-w64-mingw32-g++-win32 >/dev/null 2>&1 ||
        command -v i686-w64-mingw32-g++ >/dev/null 2>&1
}

if [ "$only_toolchain" = 1 ]; then
    have_toolchain && exit 0
elif have_all; then
    exit 0
fi
[ "$(id -u)" = 0 ] || fail "privileges: run as root (apt-get and binfmt_misc need it)"
export DEBIAN_FRONTEND=noninteractive

updated=no
apt_update() {
    [ "$updated" = yes ] && return 0
    step "apt-get update"
    apt-get update -q >/dev/null || fail "apt-get update"
    updated=yes
}

if [ "$only_toolchain" = 1 ]; then
    apt_update
    step "installing the cross toolchain"
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $TOOLCHAIN_PKGS >/dev/null || fail "apt-get install (toolchain)"
    have_toolchain || fail "final check: the toolchain is still missing"
    step "done"
    exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    step "adding the i386 architecture"
    dpkg --add-architecture i386 || fail "dpkg --add-architecture i386"
fi

if ! have_tools; then
    apt_update
    step "installing packages"
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $NATIVE_PKGS >/dev/null || fail "apt-get install (native tools)"
    # shellcheck disable=SC2086
    apt-get install -y -q --install-recommends $WINE_PKGS >/dev/null || fail "apt-get install (wine)"
fi

# Backports from the mirror the machine already uses (qemu 10 honours
# MAP_FIXED_NOREPLACE; bookworm's qemu 7.2 runs Wine about 25 times slower).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
add_backports() {
    local bp=/etc/apt/sources.list.d/project-backports.sources mirror
    [ -f "$bp" ] && return 0
    mirror=$(grep -hE '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | grep -v security | head -n1)
    [ -n "$mirror" ] || mirror=$(grep -hE '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | grep -v security | head -n1)
    [ -n "$mirror" ] || fail "backports: no Debian mirror found in the apt sources"
    step "adding ${codename}-backports from the configured mirror"
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" "$codename" > "$bp" || fail "backports: writing $bp"
    updated=no
}

if ! runs_i386; then
    step "kernel runs no 32-bit program: qemu-user from backports through binfmt_misc"
    handler=/usr/libexec/qemu-binfmt/i386-binfmt-P
    if [ ! -x "$handler" ]; then
        add_backports
        apt_update
        apt-get install -y -q -t "${codename}-backports" qemu-user-static >/dev/null \
            || fail "apt-get install qemu-user-static from ${codename}-backports"
    fi
    [ -x "$handler" ] || handler=$(command -v qemu-i386-static || command -v qemu-i386)
    [ -x "$handler" ] || fail "qemu: no i386 handler found"
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || fail "mounting binfmt_misc"
    fi
    # F pins the interpreter binary at registration: register again every time.
    for f in /proc/sys/fs/binfmt_misc/qemu-i386 /proc/sys/fs/binfmt_misc/i386; do
        [ -e "$f" ] && echo -1 > "$f"
    done
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::${magic}:${mask}:${handler}:POF" > /proc/sys/fs/binfmt_misc/register \
        || fail "registering qemu-i386 with binfmt_misc"
    runs_i386 || fail "32-bit programs still do not run after registering qemu"
fi

have_all || fail "final check: a tool is still missing"
step "done"
