#!/bin/sh
# SPDX-License-Identifier: MIT
# velmor.exe with standard input that cannot be read: closed, and a
# directory. Each ends the dialogue after the first prompt with status 2 and
# the one line that names the C runtime's reason; Wine's runtime gives
# "Invalid argument" for both (docs/platforms.md).
# Usage: check_unreadable_input.sh VELMOR [EMULATOR...]
set -u
velmor=$1
shift
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

for input in closed directory; do
    case $input in
    closed) "$@" "$velmor" <&- >"$work/out" 2>"$work/err" ;;
    directory) "$@" "$velmor" </ >"$work/out" 2>"$work/err" ;;
    esac
    status=$?
    [ "$status" -eq 2 ] || fail "$input: status $status"
    tr -d '\r' <"$work/out" | tail -c 4 | grep -q '=> $' ||
        fail "$input: output does not end at the prompt"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$input: $(cat "$work/err")"
    reason=$(tr -d '\r' <"$work/err" |
        sed -n 's/^velmor: cannot read standard input: //p')
    [ "$reason" = "Invalid argument" ] || fail "$input: '$(cat "$work/err")'"
done
exit 0
