#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs velmor on one dialogue case and compares what it writes, byte for
# byte, with the expected standard output, standard error, and both streams
# written into one file (MERGED), and its exit status with STATUS. LINE_END
# is how velmor ends its lines: lf, or crlf for a Windows build, whose
# text-mode streams write each LF of the expected files as CR LF. A Windows
# build also takes a reply that ends in CR LF as the same reply, so there the
# case runs a second time with each LF of INPUT made CR LF, and must write
# the same.
# Usage: run_case.sh VELMOR LINE_END INPUT OUT ERR MERGED STATUS [ARGUMENT...]
set -u
velmor=$1
line_end=$2
input=$3
expected_out=$4
expected_err=$5
expected_merged=$6
expected_status=$7
shift 7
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

# Where a Windows build writes other text than OUT (the manual's name in
# --help), the expected file beside OUT says so: NAME.windows.out.
windows_out="${expected_out%.out}.windows.out"
if [ "$line_end" = crlf ] && [ -f "$windows_out" ]; then
    [ "$expected_merged" = "$expected_out" ] && expected_merged=$windows_out
    expected_out=$windows_out
fi
with_line_end "$expected_out" >"$work/expected.out"
with_line_end "$expected_err" >"$work/expected.err"
with_line_end "$expected_merged" >"$work/expected.merged"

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

# Runs velmor on RUN_INPUT with the case's arguments and compares what it
# writes; WHAT names the run in the messages.
# Usage: check_run RUN_INPUT WHAT [ARGUMENT...]
check_run() {
    run_input=$1
    what=$2
    shift 2
    started=$(date +%s%N)
    "$velmor" "$@" <"$run_input" >"$work/out" 2>"$work/err"
    status=$?
    # Under Wine a program now and then never starts: it ends at once with
    # nothing written, not even the banner that velmor writes before it
    # reads. Such a run is made once more, and said so; a velmor that
    # writes nothing fails both.
    if [ "$line_end" = crlf ] && [ "$status" -ne 0 ] &&
        [ ! -s "$work/out" ] && [ ! -s "$work/err" ]; then
        echo "$what: the run wrote nothing and ended with $status; once more"
        "$velmor" "$@" <"$run_input" >"$work/out" 2>"$work/err"
        status=$?
    fi
    took=$((($(date +%s%N) - started) / 1000000))
    "$velmor" "$@" <"$run_input" >"$work/merged" 2>&1
    compare "$work/expected.out" "$work/out" "$what: standard output"
    compare "$work/expected.err" "$work/err" "$what: standard error"
    compare "$work/expected.merged" "$work/merged" "$what: merged output"
    if [ "$status" != "$expected_status" ]; then
        echo "$what: exit status $status, expected $expected_status"
        failed=1
    fi
    # How the run that wrote out and err ended tells a program that never
    # started from one that wrote the wrong bytes.
    [ "$failed" -eq 0 ] ||
        echo "$what: the run into out and err ended with $status after $took ms"
}

check_run "$input" "replies as written" "$@"
if [ "$line_end" = crlf ]; then
    crlf "$input" >"$work/crlf.in"
    check_run "$work/crlf.in" "replies ending in CR LF" "$@"
fi
exit $failed
