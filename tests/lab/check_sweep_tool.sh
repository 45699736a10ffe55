#!/bin/sh
# SPDX-License-Identifier: MIT
# The sweep tool: each sweep it cannot run refused with its reason and
# status 2, writing nothing to standard output; a sweep it runs gives each
# cell's learnt count and errors as engine_state --lab gives that run's.
# Usage: check_sweep_tool.sh SWEEP ENGINE_STATE
sweep=$1
engine_state=$2
failed=0
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT

# The arguments | what standard error says after "sweep: ".
while IFS='|' read -r arguments reason; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    "$sweep" $arguments >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 2 ] || [ -s "$out" ] ||
        [ "$(cat "$err")" != "sweep: $reason" ]; then
        echo "sweep $arguments: status $status, said: $(cat "$err")"
        echo "    expected status 2 and: sweep: $reason"
        failed=1
    fi
done <<'CASES'
--iterations 5 --rate x|--rate takes a number, not x
--iterations 5 --rate 0.1 0.5 y|--rate takes a whole number, not y
--iterations 5 --start 1.5|--start takes a whole number up to 4294967295, not 1.5
--iterations 5 --start -1|--start takes a whole number up to 4294967295, not -1
--iterations 5 --start 4294967296|--start takes a whole number up to 4294967295, not 4294967296
--iterations many|--iterations takes a whole number, not many
--iterations 5 --rate 0.1 0.5|--rate takes one value, or three: FROM TO STEPS
--iterations 5 --threads|--threads takes one value
--iterations 5 --time now|--time takes no value
--iterations 5 --rates 0.1|unknown option --rates
--rate 0.1|give the iterations of each run: --iterations N
--iterations 5 --threads 0|the threads are 1 to 1024
--iterations 5 --rate 0.1 0.5 0|the steps of a setting are 1 to 10000
--iterations 5 --start 1 20000 10001|the steps of a setting are 1 to 10000
--iterations 5 --rate 0.1 0.5 99999999999999999999|the steps of a setting are 1 to 10000
--iterations 5 --rate 0.1 0.5 101 --momentum 0 0.9 100|a sweep has at most 10000 cells
--iterations 5 --rate 0.1 1 2 --momentum 0 1 2 --start 1 2 2|a sweep sweeps one or two of the settings, not three
--iterations 5 --momentum inf|a rate and a momentum are finite numbers
--iterations 5 --start 0|a start is 1 to 2^32 - 1
--iterations 32768|the iterations are 1 to 32767
CASES

# Each cell against the same run alone: learnt and not, over a rate and a
# start, on three threads. The cells follow the grid's line, in grid order:
# RATE START LINE.
"$sweep" --rate 0.5 2.5 2 --momentum 0.3 --start 7 8 2 --iterations 200 \
    --threads 3 >"$out" || failed=1
for cell in "0.5 7 2" "0.5 8 3" "2.5 7 4" "2.5 8 5"; do
    # shellcheck disable=SC2086 # the cell's three figures
    set -- $cell
    expected=$("$engine_state" --lab "$1" 0.3 "$2" 200 |
        sed 's/.*\("learntAt":[^,]*\).*\("patternErrors":\[[^]]*\]\).*/\1,\2/')
    swept=$(sed -n "$3p" "$out" |
        sed 's/.*\("learntAt":[^,]*\),"errors":\(\[[^]]*\]\).*/\1,"patternErrors":\2/')
    if [ "$swept" != "$expected" ] ||
        ! sed -n "$3p" "$out" | grep -q "\"start\":$2,"; then
        echo "rate $1, start $2: swept $swept"
        echo "    alone $expected"
        failed=1
    fi
done
exit $failed
