#!/bin/sh
# SPDX-License-Identifier: MIT
# The committed data of the learning curve must be what the data program
# writes from the engine now, byte for byte; and the data program must agree
# with velmor itself: a Learn command of 30 iterations reports the errors
# recorded by iterations 28, 29 and 30, which the data must hold, to the
# six digits of the report.
# Usage: check_learning_curve.sh DATA_PROGRAM VELMOR COMMITTED_DATA
set -u
data_program=$1
velmor=$2
committed=$3
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

"$data_program" >"$work/data" || { echo "the data program failed"; exit 1; }
if ! cmp -s "$committed" "$work/data"; then
    echo "$committed is not what the engine gives now (committed, then now):"
    diff "$committed" "$work/data" | head -n 20
    echo "redraw it: cmake --workflow --preset docs"
    exit 1
fi

printf 'l\n30\nq\n' | "$velmor" 2>&1 |
    sed -n 's/^Error for \([A-Za-z]*\) pattern = \t\([0-9.]*\)$/\1 \2/p' \
        >"$work/report"
[ "$(wc -l <"$work/report")" -eq 3 ] ||
    { cat "$work/report"; echo "expected three report lines from velmor"; exit 1; }
awk '
    FNR == NR { reported[$1] = $2; next }
    /^# / { block = $2; next }
    $1 >= 28 && $1 <= 30 && block in reported {
        if (sprintf("%.6f", $2) == reported[block]) found[block] = 1
    }
    END {
        for (name in reported)
            if (!(name in found)) {
                print "velmor reports " name " " reported[name] \
                      ", the data has no such error at iterations 28 to 30"
                failed = 1
            }
        exit failed
    }' "$work/report" "$committed"
