#!/usr/bin/env bash
# The DLL's choice of scan path on three processors, emulated by qemu: the
# stand-in's paint scenarios run once under each processor model (QEMU_CPU),
# and qemu logs every instruction it translates from the DLL's image. So the
# log shows which path ran, not just that the highlights came out right:
#   pentium3  no SSE2:        no vector instruction at all (the portable path)
#   Westmere  SSE2, no AVX:   SSE2 instructions, none VEX-encoded
#   max       AVX2:           AVX2 instructions on ymm registers
# Only where qemu runs the 32-bit programs (binfmt_misc, as scripts/setup.sh
# registers it where the kernel cannot); elsewhere QEMU_CPU changes nothing
# and the suite is skipped.
#
#   tests/suites/cpu_models.sh
#   (scripts/test.sh builds first: make scenarios)
case ${1:-} in -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/../.."
. scripts/lib.sh
dll=dist/Wordglint.dll
if ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null; then
    skip "the scan path chosen under pentium3, Westmere and max" \
        "32-bit programs run without qemu here, so QEMU_CPU would change nothing"
    finish
    exit
fi
# The image as the linker placed it; Wine loads the DLL there when the
# address is free, and an empty log below would show that it was not.
read -r base size < <(i686-w64-mingw32-objdump -p "$dll" |
    awk '/^ImageBase/ {b = $2} /^SizeOfImage/ {s = $2} END {print b, s}')
range=$(printf '0x%x..0x%x' "0x$base" $((0x$base + 0x$size - 1)))

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for model in pentium3 Westmere max; do
    mkdir -p "$logs/$model"
    QEMU_CPU=$model QEMU_LOG=in_asm QEMU_DFILTER=$range QEMU_LOG_FILENAME="$logs/$model/qemu.%d" \
        run_counted bash tests/suites/standin.sh --name "cpu_models, $model" --gtest_filter='Paint.*:StatusBar.*'
    echo "$model: paint tests $last_pass passed, $last_fail failed"
    cat "$logs/$model"/qemu.* 2>/dev/null | grep -E '^0x[0-9a-f]+:' >"$logs/$model.asm"
done

ran() { grep -q 'cpuid' "$logs/$1.asm"; }
has() { grep -qE "$2" "$logs/$1.asm"; }
vector='%[xyz]mm[0-9]'
vex='^0x[0-9a-f]+: +(c4|c5) [0-9a-f ]+ +v[a-z]'
check "pentium3: the DLL ran at $range and chose its path" 'ran pentium3'
check "pentium3: not one vector instruction ran (the portable path)" '! has pentium3 "$vector"'
check "Westmere: the DLL ran and chose its path" 'ran Westmere'
check "Westmere: SSE2 instructions ran, none VEX-encoded (the SSE2 path)" \
    'has Westmere "$vector" && ! has Westmere "$vex"'
check "max: the DLL ran and chose its path" 'ran max'
check "max: VEX-encoded AVX2 instructions on ymm registers ran (the AVX2 path)" \
    'has max "%ymm[0-9]" && has max "$vex"'
finish
