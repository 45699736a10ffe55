#!/bin/sh
# SPDX-License-Identifier: MIT
# What each of the cost devices buys: builds velmor from the last commit as
# the release preset does, and again without each device in turn, runs the
# sessions of the cost check (tests/cost/budgets.txt) on every build, and
# prints each session's own instructions as the check counts them, and for
# each build without a device how many more that is. The devices: the unrolled loops
# over the units (learning/) and -fno-tree-slp-vectorize
# (cmake/lean_code.cmake). Takes a few minutes.
# Usage: tools/device_gains.sh [WORK_DIR]   (default build/device_gains)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$top/build/device_gains}
check="$top/tests/cost/check_cost.sh"
budgets="$top/tests/cost/budgets.txt"
rm -rf "$work"
mkdir -p "$work"

# Builds velmor in WORK/NAME from the last commit, with EDIT run in the
# source tree first, and writes each session's own instructions into
# WORK/NAME.figures.
# Usage: measure NAME EDIT
measure() {
    name=$1
    edit=$2
    mkdir "$work/$name"
    git -C "$top" archive HEAD | tar -x -C "$work/$name"
    (cd "$work/$name" && sh -c "$edit" &&
        cmake --preset release >"$work/$name.log" 2>&1 &&
        cmake --build --preset release --target velmor >>"$work/$name.log" 2>&1) ||
        { cat "$work/$name.log"; exit 2; }
    # The check fails where a build goes over a budget; its figures are all
    # that is wanted here.
    sh "$check" "$work/$name/build/release/velmor" "$budgets" |
        awk '$2 == "own_instructions" { print $1, $3 }' >"$work/$name.figures" || true
}

measure all_devices true
measure without_unrolled_loops "sed -i '/#pragma GCC unroll/d' learning/*.cpp"
measure without_no_slp_vectorize \
    "sed -i '/-fno-tree-slp-vectorize/d' cmake/lean_code.cmake"

printf '%-26s %-15s %12s %10s\n' build session instructions more
for name in all_devices without_unrolled_loops without_no_slp_vectorize; do
    awk -v name="$name" '
        FNR == NR { base[$1] = $2; next }
        {
            more = ($2 - base[$1]) * 100 / base[$1]
            if (name == "all_devices")
                printf "%-26s %-15s %12d\n", name, $1, $2
            else
                printf "%-26s %-15s %12d %+9.2f%%\n", name, $1, $2, more
        }' "$work/all_devices.figures" "$work/$name.figures"
done
