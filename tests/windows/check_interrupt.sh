#!/bin/sh
# SPDX-License-Identifier: MIT
# velmor.exe interrupted, as Ctrl-C at the console does and as SIGINT to the
# Wine process does: once in the middle of Learn commands that never stop
# coming, once while it waits at the command prompt. Each must end it at
# once with STATUS_CONTROL_C_EXIT, of which a Linux parent sees the low
# byte, 58, and with nothing on standard error; never with the 0 or 1 of a
# session that ended by itself.
# Usage: check_interrupt.sh VELMOR [EMULATOR...]
set -u
velmor=$1
shift
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
interrupted=$((0xC000013A & 255))

fail() {
    echo "$*"
    exit 1
}

# Ends by itself once velmor has gone and the pipe has no reader.
endless_learning() {
    while printf 'l\n32767\n'; do :; done
}

# Holds the pipe open, sending nothing, until it is stopped.
silence() {
    exec sleep 60
}

# velmor's standard input is the pipe $work/in, which FEED fills meanwhile;
# once its output holds MARK, it gets SIGINT.
for where in mid_learn at_prompt; do
    case $where in
    mid_learn) mark='Learning \.' feed=endless_learning ;;
    at_prompt) mark='=> ' feed=silence ;;
    esac
    # The output of the last run must not be taken for this one's.
    rm -f "$work/in" "$work/out" && mkfifo "$work/in" || exit 2
    $feed >"$work/in" 2>/dev/null &
    feeder=$!
    "$@" "$velmor" <"$work/in" >"$work/out" 2>"$work/err" &
    running=$!
    waited=0
    until grep -q "$mark" "$work/out" 2>/dev/null; do
        [ "$waited" -lt 600 ] || fail "$where: no '$mark' within 30 s"
        sleep 0.05
        waited=$((waited + 1))
    done
    kill -INT "$running"
    wait "$running"
    status=$?
    [ "$feed" = endless_learning ] || kill "$feeder"
    wait "$feeder" 2>/dev/null
    [ "$status" -eq "$interrupted" ] ||
        fail "$where: status $status, not $interrupted"
    [ ! -s "$work/err" ] || fail "$where: standard error: $(cat "$work/err")"
done
exit 0
