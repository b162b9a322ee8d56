# Shell helpers shared by the scripts and the test suites; sourced, not run.
#
# A suite counts tests in $pass, $fail and $skipped and ends with `finish`,
# which prints the "N passed, N failed, N skipped" line that scripts/test.sh
# adds up. One unit everywhere: a test is a GoogleTest test (the engine's,
# the PE checks', the scenarios' under Wine, each counted from GoogleTest's
# own summary), or one shell `check`, or one part `skip`ped. A suite prints everything it does (a passing check
# as "ok   LABEL", a failing one as "FAIL: LABEL", a part it cannot run here
# as "SKIP: LABEL (REASON)"); scripts/test.sh keeps that whole output as the
# suite's log and shows the rest of it without the passing lines.
#
#   . scripts/lib.sh     (from a script, at the top of the tree; run alone, it prints this)
if [ "${BASH_SOURCE[0]}" = "$0" ]; then sed -n '1,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi

pass=0
fail=0
skipped=0
# The counts of the last run_gtest or run_counted alone.
last_pass=0
last_fail=0
last_skipped=0

# Drops carriage returns and passes each line on as it comes (tr would hold
# its output back in blocks while a long run goes on).
drop_cr() { sed -u 's/\r//g'; }

# Lines that only report a pass (or GoogleTest's frame around a run); what
# scripts/test.sh leaves out of the terminal.
passing_lines='^($|ok  |\[ +(RUN|OK|PASSED) +\]|\[[-=]{10}\]|Running main\(\) from |Note: Google Test filter|[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$)'

# What scripts/test.sh shows of a suite's output: all but the passing lines
# and GoogleTest's closing list of the tests that failed or skipped, which
# repeats names each already printed once as it ended (a failure, with its
# own lines above it) or that the suite names as skipped.
terminal_lines() {
    local line listing=0
    local list='^\[  (FAILED  |SKIPPED )\] [0-9]+ tests?, listed below:$' count='^ *[0-9]+ FAILED TESTS?$'
    grep --line-buffered -vE "$passing_lines" | while IFS= read -r line; do
        if [ "$listing" = 1 ] && [[ $line == "[  FAILED  ] "* || $line == "[  SKIPPED ] "* ]]; then
            continue
        fi
        listing=0
        if [[ $line =~ $list ]]; then
            listing=1
            continue
        fi
        [[ $line =~ $count ]] && continue
        printf '%s\n' "$line"
    done
}

# The tests that failed in a suite's log, one a line, in the order they
# ended: a GoogleTest test by its full name with the file and line of its
# first failure, or a shell check by its label. Where the suite runs more
# than one GoogleTest program (a plain and a sanitized build), each test says
# whose it was.
failing_tests() {
    awk -v root="$PWD/" '
        function here(place) {
            sub(/: Failure$/, "", place); sub(/:$/, "", place)
            return index(place, root) == 1 ? substr(place, length(root) + 1) : place
        }
        function note(name,   key) {
            key = run SUBSEP name
            if (key in seen) return
            seen[key] = 1; order[++n] = key; shown[n] = name; of[n] = run
            if (key in where) shown[n] = name " (" where[key] ")"
        }
        # A place in the scenarios harness (a child that failed, a crash it
        # caught) gives way to the first place its lines name below it.
        function open_place() {
            return current != "" && (!((run SUBSEP current) in where) || where[run, current] ~ /^tests\/standin\/harness\.cpp:/)
        }
        /^\[==========\] Running [0-9]+ tests? from / { ++run; current = ""; next }
        /^\[ RUN      \] / { current = $4; next }
        /^[^ ]+:[0-9]+: Failure$/ && open_place() {
            where[run, current] = here($1); next
        }
        /^the add-in crashed: .* at [^ ;]+/ && open_place() {
            match($0, / at [^ ;]+/); where[run, current] = substr($0, RSTART + 4, RLENGTH - 4); next
        }
        /^\([0-9]+ .*; the first at [^ ]+\)$/ && current != "" && !((run SUBSEP current) in where) {
            place = $NF; sub(/\)$/, "", place); where[run, current] = here(place); next
        }
        /^\[  FAILED  \] [0-9]+ tests?, listed below/ { next }
        /^\[  FAILED  \] / { name = $4; sub(/,$/, "", name); note(name); next }
        match($0, /: [0-9]+\/[0-9]+ FAILED [^ ]+/) {
            name = substr($0, RSTART, RLENGTH); sub(/.* FAILED /, "", name); note(name); next
        }
        /^FAIL \[[^]]+\]/ {
            name = $2; gsub(/[][]/, "", name)
            if (match($0, / at [^ ;]+:[0-9]+;/) && !((run SUBSEP name) in where))
                where[run, name] = here(substr($0, RSTART + 4, RLENGTH - 5))
            note(name); next
        }
        match($0, /^FAIL: .*: [0-9]+ of its tests failed \(above\)$/) {
            label = $0; sub(/^FAIL: /, "", label); sub(/: [0-9]+ of its tests failed \(above\)$/, "", label)
            label_of[run] = label; next
        }
        /^FAIL: / { note(substr($0, 7)) }
        END {
            for (i = 1; i <= n; ++i)
                print shown[i] (run > 1 && of[i] in label_of && index(shown[i], label_of[of[i]]) != 1 ? " in " label_of[of[i]] : "")
        }' "$1"
}

# The entries of a Wine prefix's temporary folders (C:\users\NAME\Temp, and
# where newer Wine keeps it), one full path a line, sorted.
wine_temp_entries() {
    local prefix=${1:-${WORDGLINT_WINEPREFIX:-$PWD/build/wineprefix}} user d
    user=$(id -un)
    for d in "$prefix/drive_c/users/$user/Temp" "$prefix/drive_c/users/$user/AppData/Local/Temp"; do
        [ -d "$d" ] && [ ! -L "$d" ] && find "$d" -mindepth 1 -maxdepth 1 -printf "$d/%f\n"
    done | sort
}

# The first processor this shell may run on (the first of its affinity list).
first_cpu() { taskset -pc $$ | sed -E 's/.*: *//; s/[-,].*//'; }

# The tree as it is now, committed or not, without what the build made,
# copied into the folder DEST.
copy_tree() {
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf - | tar -C "$1" -xf -
}

# A Unix path as Wine's Z: drive sees it.
winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

# The version resource's FILEVERSION of a built DLL, dotted (3.0.2.0), or
# nothing when it has none.
dll_version() {
    i686-w64-mingw32-windres -J coff -i "$1" -O rc 2>/dev/null |
        sed -nE 's/^ *FILEVERSION ([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+) *$/\1.\2.\3.\4/p'
}

# The release archive of a built DLL, named from its version as
# scripts/dist.sh names it (an older release's archive in dist/ is not it).
release_archive() { echo "dist/Wordglint-$(dll_version "$1").zip"; }

# Adds one run's counts; a run that failed without counting a failure (it
# crashed, or never got to its summary) counts as one failure.
add_counts() {
    local p=${1:-0} f=${2:-0} status=${3:-0} s=${4:-0}
    if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
    last_pass=$p last_fail=$f last_skipped=$s
    pass=$((pass + p)) fail=$((fail + f)) skipped=$((skipped + s))
}

# One check: a label and a shell condition.
check() {
    if eval "$2"; then
        add_counts 1 0 0
        echo "ok   $1"
    else
        add_counts 0 1 0
        echo "FAIL: $1"
    fi
}

# A part of a suite that cannot run here: counted as one skipped and named.
skip() {
    add_counts 0 0 0 1
    echo "SKIP: $1 ($2)"
}

# A GoogleTest binary, with any arguments after it: its whole output, and
# its counts. A run in which no test ran (a filter that matches nothing)
# fails.
run_gtest() {
    local label=$1 bin=$2; shift 2
    if [ ! -x "$bin" ]; then
        local target=native
        [[ $bin == build/native-asan/* ]] && target=native-asan
        echo "FAIL: $label: $bin is missing (make $target builds it)"
        add_counts 0 1 1
        return
    fi
    gtest_counted "$label" "$bin" "$@"
}

# As run_gtest, for any command that runs a GoogleTest program (under Wine,
# say): its whole output, carriage returns dropped, and the counts of
# GoogleTest's summary. A run that ended early (a sanitizer's abort, a crash)
# names the test it ended in and where, and its tests that never ran count
# as failed.
gtest_counted() {
    local label=$1; shift
    local log status p f s total ran
    log=$(mktemp)
    "$@" 2>&1 | drop_cr | tee "$log"
    status=${PIPESTATUS[0]}
    p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' "$log" | tail -n1)
    f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -n1)
    s=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -n1)
    if [ "${p:-0}${f:-0}${s:-0}" = 000 ] && [ "$status" -eq 0 ]; then
        echo "FAIL: $label: no test ran"
        add_counts 0 1 1
        rm -f "$log"
        return
    fi
    if [ -z "$p$f$s" ]; then
        # No summary: the tests that ended, and the one the run ended in.
        read -r p f s <<<"$(ended_tests "$log")"
        ended_in "$label" "$log" "$status"
        f=$((f + 1))
    fi
    if [ "$status" -ne 0 ]; then
        total=$(sed -nE 's/^\[==========\] Running ([0-9]+) tests? from .*/\1/p' "$log" | head -n1)
        [ -n "$total" ] || total=$("$@" --gtest_list_tests 2>/dev/null | drop_cr | grep -c '^  ')
        ran=$((${p:-0} + ${f:-0} + ${s:-0}))
        if [ "$total" -gt "$ran" ]; then
            echo "FAIL: $label: $((total - ran)) of its $total tests did not run (counted as failed)"
            f=$((${f:-0} + total - ran))
        fi
    fi
    add_counts "${p:-0}" "${f:-0}" "$status" "${s:-0}"
    [ "$last_fail" -eq 0 ] || echo "FAIL: $label: $last_fail of its tests failed (above)"
    # The tests the binary skipped, named as its summary lists them.
    [ "$last_skipped" -eq 0 ] || awk -v label="$label" '
        /^\[  SKIPPED \] [0-9]+ tests?, listed below/ { listing = 1; next }
        listing && /^\[  SKIPPED \] / { sub(/^\[  SKIPPED \] /, ""); print "SKIP: " label ": " $0 " (the test skipped itself; why is above)"; next }
        { listing = 0 }' "$log"
    rm -f "$log"
}

# "P F S": the tests of a GoogleTest run's output that ended passed, failed
# and skipped, from their own lines (for a run that never got to its summary).
ended_tests() {
    awk '/^\[       OK \] / { ++p } /^\[  FAILED  \] [^ ]+ \(/ { ++f } /^\[  SKIPPED \] [^ ]+ \(/ { ++s }
        END { print p + 0, f + 0, s + 0 }' "$1"
}

# For a GoogleTest run that ended without its summary: a line naming the
# test it ended in, what ended it (a sanitizer's report) and where, the first
# place of the report in the tree outside build/.
ended_in() {
    awk -v label="$1" -v status="$3" -v root="$PWD/" '
        function inside(path) { return index(path, root) == 1 && index(path, root "build/") != 1 }
        /^\[ RUN      \] / { current = $4; next }
        /^\[ +(OK|FAILED|SKIPPED) +\] / { if ($4 == current) current = ""; next }
        why == "" && match($0, /==[0-9]+==ERROR: [A-Za-z]+: [^ ]+/) {
            why = substr($0, RSTART, RLENGTH); sub(/^==[0-9]+==ERROR: /, "", why); next
        }
        why == "" && match($0, /^[^ ]+:[0-9]+:[0-9]+: runtime error: /) {
            why = "runtime error:" substr($0, RSTART + RLENGTH - 1)
            place = $1; sub(/:[0-9]+:$/, "", place)
            if (inside(place)) place = substr(place, length(root) + 1); else place = ""
            next
        }
        why != "" && place == "" && /^ +#[0-9]+ 0x[0-9a-f]+ in / {
            for (i = 4; i <= NF; ++i)
                if ($i ~ /:[0-9]+(:[0-9]+)?$/ && inside($i)) {
                    place = $i; sub(/:[0-9]+$/, "", place)
                    if (place !~ /:[0-9]+$/) place = $i
                    place = substr(place, length(root) + 1)
                    break
                }
        }
        END {
            test = current == "" ? "between tests" : current
            printf "FAIL [%s] %s%s; the run ended there (status %s)\n", test,
                why == "" ? "ended without GoogleTest'"'"'s summary" : why,
                place == "" ? "" : " at " place, status
            if (current == "") print "FAIL: " label ": ended (status " status ") without GoogleTest'"'"'s summary"
        }' "$2"
}

# Prints "P F S" from the last "N passed, N failed[, N skipped]" line of a
# file, or nothing.
counts_in() {
    grep -E '^[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$' "$1" | tail -n1 |
        sed -E 's/^([0-9]+) passed, ([0-9]+) failed(, ([0-9]+) skipped)?$/\1 \2 \4/'
}

# A command that ends its output with its own count line (a suite run from
# another): relays its whole output as it comes (carriage returns dropped)
# and adds its counts.
run_counted() {
    local log status counts
    log=$(mktemp)
    "$@" 2>&1 | drop_cr | tee "$log"
    status=${PIPESTATUS[0]}
    counts=$(counts_in "$log")
    rm -f "$log"
    if [ -z "$counts" ]; then
        echo "FAIL: $* ended (status $status) without its count"
        add_counts 0 1 1
        return
    fi
    local p f s
    read -r p f s <<<"$counts"
    add_counts "$p" "$f" "$status" "${s:-0}"
}

# The suite's last line; its status is the suite's.
finish() {
    echo "$pass passed, $fail failed, $skipped skipped"
    [ "$fail" -eq 0 ]
}

# The project's C++ files, which .clang-format styles: the product, the
# stand-in, the tests and the benchmarks (build/ and dist/ hold only what the
# build writes). `make format` formats them, the format suite checks them,
# both with clang-format-14, the version scripts/setup.sh installs.
cpp_folders="host engine settings resources standin tests bench"
cpp_files() {
    # shellcheck disable=SC2086
    find $cpp_folders -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | LC_ALL=C sort
}
