#!/bin/sh
# SPDX-License-Identifier: MIT
# velmor.exe with standard output that cannot be written: a full device, and
# a pipe whose reader has gone by the time the Learn command writes. Each
# ends the dialogue with status 2 and the one line that names the reason the
# C runtime's failing _write gave.
# Usage: check_unwritable_output.sh VELMOR [EMULATOR...]
set -u
velmor=$1
shift
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

# Prints the reason of the one line on standard error (which ends in CR LF
# in text mode), or fails.
reason_of() {
    [ "$2" -eq 2 ] || fail "$1: status $2, standard error: $(cat "$work/$1")"
    [ "$(wc -l <"$work/$1")" -eq 1 ] || fail "$1: $(cat "$work/$1")"
    tr -d '\r' <"$work/$1" | sed -n 's/^velmor: cannot write standard output: //p'
}

printf 'l\n\nq\n' | "$@" "$velmor" >/dev/full 2>"$work/full"
reason=$(reason_of full $?) || fail "$reason"
[ "$reason" = "No space left on device" ] || fail "full device: '$reason'"

# The banner and the first prompt may still reach the reader; the replies
# come a second after it has gone. Wine reports the write into a pipe
# without a reader as ERROR_PIPE_NOT_CONNECTED, which its C runtime turns
# into EINVAL.
{
    (sleep 1 && printf 'l\n\nq\n') | "$@" "$velmor" 2>"$work/gone"
    echo $? >"$work/gone.status"
} | true
reason=$(reason_of gone "$(cat "$work/gone.status")") || fail "$reason"
case $reason in
"Broken pipe" | "Invalid argument") ;;
*) fail "reader gone: '$reason'" ;;
esac
exit 0
