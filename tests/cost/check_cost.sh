#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs each session of the budget file through the real executable and fails
# when its instruction count (callgrind) or its peak resident memory
# (/usr/bin/time -v) goes over the budget. Prints every figure it measured.
# Usage: check_cost.sh VELMOR BUDGETS
set -u
velmor=$1
budgets=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

for tool in valgrind /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 2; }
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$velmor" <"$1" >/dev/null 2>"$work/valgrind.log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/valgrind.log"
}

peak_kib() {
    /usr/bin/time -v "$velmor" <"$1" 2>"$work/time.log" >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' \
        "$work/time.log"
}

grep -v '^#' "$budgets" >"$work/budgets"
failed=0
while read -r session measure budget replies; do
    [ -n "$session" ] || continue
    printf '%s\n' "$replies" | tr '|' '\n' >"$work/$session.in"
    figure=$("$measure" "$work/$session.in")
    verdict=ok
    if [ -z "$figure" ]; then
        figure=none
        verdict="NOT MEASURED"
    elif [ "$figure" -gt "$budget" ]; then
        verdict=OVER
    fi
    printf '%-16s %-13s %12s  budget %12s  %s\n' \
        "$session" "$measure" "$figure" "$budget" "$verdict"
    [ "$verdict" = ok ] || failed=1
done <"$work/budgets"
exit $failed
