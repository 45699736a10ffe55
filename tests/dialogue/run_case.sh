#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs velmor on one dialogue case and compares what it writes, byte for byte:
#   NAME.in      standard input
#   NAME.out     expected standard output
#   NAME.windows.out  expected standard output of a Windows build, where it
#                differs (absent: NAME.out)
#   NAME.err     expected standard error (absent: nothing)
#   NAME.merged  expected output with standard error in the same file
#                (absent: the same as NAME.out, since nothing goes to stderr)
#   NAME.status  expected exit status
#   NAME.args    command-line arguments, separated by blanks (absent: none)
# LINE_END is how velmor ends its lines: lf, or crlf for a Windows build,
# whose text-mode streams write each LF of the expected files as CR LF. A
# Windows build also takes a reply that ends in CR LF as the same reply, so
# there the case runs a second time with each LF of NAME.in made CR LF, and
# must write the same.
# Usage: run_case.sh VELMOR CASE_DIR/NAME [LINE_END]
set -u
velmor=$1
case_path=$2
line_end=${3:-lf}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

# FILE with each LF made CR LF.
crlf() {
    sed -z 's/\n/\r\n/g' "$1"
}

# FILE with the line ends that velmor writes.
with_line_end() {
    if [ "$line_end" = crlf ]; then
        crlf "$1"
    else
        cat "$1"
    fi
}

expected_out="$case_path.out"
[ "$line_end" = crlf ] && [ -f "$case_path.windows.out" ] &&
    expected_out="$case_path.windows.out"
expected_err="$case_path.err"
[ -f "$expected_err" ] || expected_err=/dev/null
expected_merged="$case_path.merged"
[ -f "$expected_merged" ] || expected_merged="$expected_out"
with_line_end "$expected_out" >"$work/expected.out"
with_line_end "$expected_err" >"$work/expected.err"
with_line_end "$expected_merged" >"$work/expected.merged"
expected_status=$(cat "$case_path.status")

failed=0
compare() {
    if ! cmp -s "$1" "$2"; then
        echo "$3 differs (expected, then actual):"
        od -c "$1" | tail -n 8
        echo ...
        od -c "$2" | tail -n 8
        diff "$1" "$2" | head -n 20
        failed=1
    fi
}

# Runs velmor on INPUT with the case's arguments and compares what it
# writes; WHAT names the run in the messages.
# Usage: check_run INPUT WHAT [ARGUMENT...]
check_run() {
    input=$1
    what=$2
    shift 2
    "$velmor" "$@" <"$input" >"$work/out" 2>"$work/err"
    status=$?
    "$velmor" "$@" <"$input" >"$work/merged" 2>&1
    compare "$work/expected.out" "$work/out" "$what: standard output"
    compare "$work/expected.err" "$work/err" "$what: standard error"
    compare "$work/expected.merged" "$work/merged" "$what: merged output"
    if [ "$status" != "$expected_status" ]; then
        echo "$what: exit status $status, expected $expected_status"
        failed=1
    fi
}

# Split on purpose: the arguments hold no blanks of their own.
# shellcheck disable=SC2046
[ -f "$case_path.args" ] && set -- $(cat "$case_path.args") || set --

check_run "$case_path.in" "replies as written" "$@"
if [ "$line_end" = crlf ]; then
    crlf "$case_path.in" >"$work/crlf.in"
    check_run "$work/crlf.in" "replies ending in CR LF" "$@"
fi
exit $failed
