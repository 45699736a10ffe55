#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs velmor on one dialogue case and compares what it writes, byte for byte:
#   NAME.in      standard input
#   NAME.out     expected standard output
#   NAME.err     expected standard error (absent: nothing)
#   NAME.merged  expected output with standard error in the same file
#                (absent: the same as NAME.out, since nothing goes to stderr)
#   NAME.status  expected exit status
#   NAME.args    command-line arguments, separated by blanks (absent: none)
# Usage: run_case.sh VELMOR CASE_DIR/NAME
set -u
velmor=$1
case_path=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

expected_err="$case_path.err"
[ -f "$expected_err" ] || expected_err=/dev/null
expected_merged="$case_path.merged"
[ -f "$expected_merged" ] || expected_merged="$case_path.out"
# Split on purpose: the arguments hold no blanks of their own.
# shellcheck disable=SC2046
[ -f "$case_path.args" ] && set -- $(cat "$case_path.args") || set --

"$velmor" "$@" <"$case_path.in" >"$work/out" 2>"$work/err"
status=$?
"$velmor" "$@" <"$case_path.in" >"$work/merged" 2>&1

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
compare "$case_path.out" "$work/out" "standard output"
compare "$expected_err" "$work/err" "standard error"
compare "$expected_merged" "$work/merged" "merged output"
expected_status=$(cat "$case_path.status")
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    failed=1
fi
exit $failed
