#!/usr/bin/env bash
# Runs one 32-bit Windows program under Wine and always cleans up after it.
#
#   scripts/wine-run.sh [--interactive] [--timeout SECONDS] PROGRAM.exe [ARGS...]
#
# The program's stdout is written to a file while Wine runs (a pipe held open
# by a lingering wineserver can hang a reader) and relayed from that file as
# it grows, so a long run shows each line as it is written.
# Headless by default on an Xvfb of its own; --interactive uses $DISPLAY when
# there is one. Every wait is bounded; a hung program ends with exit code 124
# and a message saying so. The prefix is the project's own, under build/.
# Runs against one prefix take turns (a lock), since ending one run's
# wineserver would end the other's programs too. The prefix's temporary
# folder is left as the run found it: whatever the program put there (the
# scenarios' copies of the DLL, settings files, scripts) goes when Wine is
# done, on every path (an exit, a crash, a timeout, an interrupt).
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

usage="usage: wine-run.sh [--interactive] [--timeout S] PROGRAM.exe [ARGS...]"
interactive=0
timeout_s=${WINE_RUN_TIMEOUT:-600}
while [ $# -gt 0 ]; do
    case $1 in
        -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        --interactive) interactive=1; shift ;;
        --timeout) timeout_s=$2; shift 2 ;;
        --) shift; break ;;
        -*) echo "wine-run: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
program=$1; shift
[ -f "$program" ] || { echo "wine-run: no such program: $program" >&2; exit 2; }

export WINEPREFIX=${WORDGLINT_WINEPREFIX:-$ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko: their install dialogs would wait for a click forever.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
xvfb_pid=""
run_pid=""
relay_pid=""
wine_started=0
temp_listed=0

say() { echo "wine-run: $*" >&2; }

# Removes what the run added; only once Wine is gone (a loaded DLL is in use).
restore_temp() {
    [ "$temp_listed" = 1 ] || return 0
    temp_listed=0
    wine_temp_entries "$WINEPREFIX" | comm -13 "$work/temp-before" - | while IFS= read -r entry; do rm -rf -- "$entry"; done
}

cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
    if [ "$wine_started" = 1 ]; then
        timeout 30 wineserver -k >/dev/null 2>&1 9>&-
        timeout 30 wineserver -w >/dev/null 2>&1 9>&-
    fi
    if [ -n "$relay_pid" ]; then
        kill "$relay_pid" 2>/dev/null
        wait "$relay_pid" 2>/dev/null
    fi
    restore_temp
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'say "interrupted"; exit 130' INT TERM HUP

# Runs a command in the background and waits for it, so that a signal to
# this script is acted on at once (bash runs traps only between commands,
# but wait is interrupted); its status is left in $status.
bounded() {
    "$@" 9>&- &
    run_pid=$!
    wait "$run_pid"
    status=$?
    run_pid=""
}

# Polls a condition (a shell command) until it holds or SECONDS pass.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until eval "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# The lock's descriptor is closed for everything started under it: a Wine
# process that outlives its server (seen under qemu) must not hold the lock.
exec 9>"$WINEPREFIX.lock"
if ! flock -w 900 9; then
    say "another Wine run held $WINEPREFIX.lock for 900 s; giving up"
    exit 1
fi

if [ "$interactive" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    : # the person's own display
else
    [ "$interactive" = 1 ] && say "--interactive without a DISPLAY: running headless"
    command -v Xvfb >/dev/null || { say "Xvfb is not installed (make setup)"; exit 1; }
    # Xvfb picks a free display itself and names it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 9>&- &
    xvfb_pid=$!
    if ! wait_for 60 '[ -s "$work/display" ] || ! kill -0 $xvfb_pid 2>/dev/null'; then
        say "Xvfb did not come up within 60 s"; exit 1
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        say "Xvfb failed:"; cat "$work/xvfb.log" >&2; exit 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
fi

# What the temporary folder holds now, wineboot's own files included.
wine_temp_entries "$WINEPREFIX" >"$work/temp-before"
temp_listed=1
wine_started=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    if grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null; then
        say "creating the Wine prefix $WINEPREFIX (once; slow under emulation)"
    else
        say "creating the Wine prefix $WINEPREFIX (once)"
    fi
    bounded timeout -k 10 600 wineboot -i >"$work/wineboot.log" 2>&1
    if [ "$status" != 0 ]; then
        say "wineboot failed or took over 600 s:"; tail -n 20 "$work/wineboot.log" >&2; exit 1
    fi
    timeout 300 wineserver -w 9>&-
fi

# Headless, no window manager answers Wine's wait for a hidden window to be
# withdrawn (2 s per window closed); unmanaged windows skip that wait. On a
# person's desktop the window manager frames the windows as usual.
set_managed() {
    local reg=$WINEPREFIX/user.reg
    [ -f "$reg" ] || return 0
    awk '/^\[Software\\\\Wine\\\\X11 Driver\]/ {skip=1; next} skip && /^$/ {skip=0; next} !skip' "$reg" >"$work/user.reg"
    printf '\n[Software\\\\Wine\\\\X11 Driver] 0\n"Managed"="%s"\n' "$1" >>"$work/user.reg"
    cat "$work/user.reg" >"$reg"
}
timeout 30 wineserver -k >/dev/null 2>&1 9>&-; timeout 30 wineserver -w >/dev/null 2>&1 9>&-
if [ "$interactive" = 1 ] && [ -z "$xvfb_pid" ]; then set_managed Y; else set_managed N; fi

start=$SECONDS
: >"$work/stdout"
timeout -k 15 "$timeout_s" wine "$program" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null 9>&- &
run_pid=$!
# The output as it is written; tail ends once the program has and the rest is out.
tail -n +1 -s 0.2 -f --pid="$run_pid" "$work/stdout" 9>&- &
relay_pid=$!
wait "$run_pid"
status=$?
run_pid=""
wait "$relay_pid"
relay_pid=""
timeout 30 wineserver -k >/dev/null 2>&1 9>&-
timeout 30 wineserver -w >/dev/null 2>&1 9>&-
wine_started=0
restore_temp
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    say "TIMEOUT: $(basename "$program") still running after ${timeout_s} s; ended it (hung?)"
    tail -n 20 "$work/stderr" >&2
    exit 124
fi
if [ "$status" != 0 ]; then
    say "$(basename "$program") exited with status $status after $((SECONDS - start)) s"
    tail -n 20 "$work/stderr" >&2
fi
exit "$status"
