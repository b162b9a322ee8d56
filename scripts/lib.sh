# Shell helpers shared by the scripts and the test suites; sourced, not run.
#
# A suite counts its checks in $pass and $fail and ends with `finish`, which
# prints the "N passed, N failed" line that scripts/test.sh adds up.

pass=0
fail=0
# The counts of the last run_gtest or run_counted alone.
last_pass=0
last_fail=0

# A Unix path as Wine's Z: drive sees it.
winpath() { echo "Z:$(realpath "$1" | tr / '\\')"; }

# Adds one run's counts; a run that failed without counting a failure (it
# crashed, or never got to its summary) counts as one failure.
add_counts() {
    local p=${1:-0} f=${2:-0} status=${3:-0}
    if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
    last_pass=$p last_fail=$f
    pass=$((pass + p)) fail=$((fail + f))
}

# One check: a label and a shell condition.
check() {
    if eval "$2"; then
        add_counts 1 0 0
    else
        add_counts 0 1 0
        echo "FAIL: $1"
    fi
}

# A GoogleTest binary, with any arguments after it. Prints what failed.
run_gtest() {
    local label=$1 bin=$2; shift 2
    if [ ! -x "$bin" ]; then
        echo "FAIL: $label: $bin is missing (make native builds it)"
        add_counts 0 1 1
        return
    fi
    local log status p f
    log=$("$bin" --gtest_brief=1 "$@" 2>&1)
    status=$?
    p=$(echo "$log" | sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' | tail -n1)
    f=$(echo "$log" | sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' | tail -n1)
    add_counts "${p:-0}" "${f:-0}" "$status"
    if [ "$last_fail" -ne 0 ]; then
        echo "FAIL: $label:"
        echo "$log" | grep -vE '^(Running main|\[==========\]|\[  PASSED  \])' | head -80 | sed 's/^/    /'
    fi
}

# Prints "P F" from the last "N passed, N failed" line of a file, or nothing.
counts_in() {
    grep -E '^[0-9]+ passed, [0-9]+ failed$' "$1" | tail -n1 | sed -E 's/^([0-9]+) passed, ([0-9]+) failed$/\1 \2/'
}

# A command that ends its output with its own "N passed, N failed": relays
# the rest of its output (the last 40 lines) and adds its counts.
run_counted() {
    local log status counts
    log=$(mktemp)
    "$@" >"$log" 2>&1
    status=$?
    grep -vE '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 40
    counts=$(counts_in "$log")
    rm -f "$log"
    if [ -z "$counts" ]; then
        echo "FAIL: $* ended (status $status) without its count"
        add_counts 0 1 1
        return
    fi
    # shellcheck disable=SC2086
    add_counts $counts "$status"
}

# The suite's last line; its status is the suite's.
finish() {
    echo "$pass passed, $fail failed"
    [ "$fail" -eq 0 ]
}
