#!/bin/sh
# SPDX-License-Identifier: MIT
# velmor.exe with a standard stream that fails, each of which must end the
# dialogue with status 2 and the one line that names the reason the C
# runtime gave:
# - output: standard output into a full device, and into a pipe whose
#   reader has gone by the time the Learn command writes;
# - input: standard input closed, and a directory; the dialogue ends after
#   the first prompt, and Wine's runtime gives "Invalid argument" for both
#   (docs/platforms.md).
# Usage: check_failing_stream.sh output|input VELMOR [EMULATOR...]
set -u
stream=$1
velmor=$2
shift 2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

# Prints the reason of the one line on standard error (which ends in CR LF
# in text mode) after "velmor: cannot WHAT: ", or fails.
# Usage: reason_of NAME STATUS WHAT
reason_of() {
    [ "$2" -eq 2 ] || fail "$1: status $2, standard error: $(cat "$work/$1")"
    [ "$(wc -l <"$work/$1")" -eq 1 ] || fail "$1: $(cat "$work/$1")"
    tr -d '\r' <"$work/$1" | sed -n "s/^velmor: cannot $3: //p"
}

unwritable_output() {
    printf 'l\n\nq\n' | "$@" "$velmor" >/dev/full 2>"$work/full"
    reason=$(reason_of full $? "write standard output") || fail "$reason"
    [ "$reason" = "No space left on device" ] || fail "full device: '$reason'"

    # The banner and the first prompt may still reach the reader; the
    # replies come a second after it has gone. Wine reports the write into a
    # pipe without a reader as ERROR_PIPE_NOT_CONNECTED, which its C runtime
    # turns into EINVAL.
    {
        (sleep 1 && printf 'l\n\nq\n') | "$@" "$velmor" 2>"$work/gone"
        echo $? >"$work/gone.status"
    } | true
    reason=$(reason_of gone "$(cat "$work/gone.status")" \
        "write standard output") || fail "$reason"
    case $reason in
    "Broken pipe" | "Invalid argument") ;;
    *) fail "reader gone: '$reason'" ;;
    esac
}

unreadable_input() {
    for input in closed directory; do
        case $input in
        closed) "$@" "$velmor" <&- >"$work/out" 2>"$work/$input" ;;
        directory) "$@" "$velmor" </ >"$work/out" 2>"$work/$input" ;;
        esac
        reason=$(reason_of "$input" $? "read standard input") || fail "$reason"
        [ "$reason" = "Invalid argument" ] || fail "$input: '$reason'"
        tr -d '\r' <"$work/out" | tail -c 3 | grep -q '=> $' ||
            fail "$input: the output does not end at the first prompt"
    done
}

case $stream in
output) unwritable_output "$@" ;;
input) unreadable_input "$@" ;;
*) fail "no stream $stream" ;;
esac
exit 0
