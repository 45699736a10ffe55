#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs each session of the budget file through the real executable and fails
# when its own instruction count (callgrind, all but libm's and the loader's
# search of the library cache) or its peak resident memory (/usr/bin/time -v)
# goes over the budget. Prints every figure it measured, and beside the
# instructions the two shares left out and the whole count. velmor runs as
# ./velmor in the check's own folder, with no environment but GLIBC_TUNABLES
# (which picks libm's exp): start-up walks the environment and the program's
# name, so that a longer one would cost more. What the count still depends
# on is in HACKING.md ("Cost").
# Usage: check_cost.sh VELMOR BUDGETS
set -u
velmor=$1
budgets=$2
here=$(dirname "$0")
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

for tool in valgrind /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 2; }
done
valgrind=$(command -v valgrind)
case $velmor in
/*) ln -s "$velmor" "$work/velmor" ;;
*) ln -s "$PWD/$velmor" "$work/velmor" ;;
esac

# Runs COMMAND... in the work folder with no environment but GLIBC_TUNABLES.
bare() {
    (cd "$work" &&
        env -i ${GLIBC_TUNABLES+"GLIBC_TUNABLES=$GLIBC_TUNABLES"} "$@")
}

# The instructions of a session outside libm and outside the loader's search
# of the library cache. The C library picks the exp that suits the processor
# (with fused multiply-add or without), and the variants cost differently
# for the same result; the search runs over the names of every library
# installed on the machine. Prints the figure, then the two shares and the
# whole.
own_instructions() {
    bare "$valgrind" --tool=callgrind \
        --callgrind-out-file="$work/callgrind.out" ./velmor <"$1" \
        >/dev/null 2>"$work/valgrind.log"
    awk -f "$here/compressed_names.awk" -f "$here/instructions_by_object.awk" \
        "$work/callgrind.out" >"$work/objects" || return
    whole=$(awk '{ n += $1 } END { print n }' "$work/objects")
    libm=$(awk '$2 ~ /\/libm[.-][^\/]*$/ { n += $1 } END { print n + 0 }' \
        "$work/objects")
    search=$(awk -f "$here/compressed_names.awk" \
        -f "$here/library_cache_search.awk" "$work/callgrind.out")
    echo "$((whole - libm - search)) libm $libm, library cache $search," \
        "whole $whole"
}

peak_kib() {
    bare /usr/bin/time -v ./velmor <"$1" 2>"$work/time.log" >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' \
        "$work/time.log"
}

grep -v '^#' "$budgets" >"$work/budgets"
failed=0
while read -r session measure budget replies; do
    [ -n "$session" ] || continue
    printf '%s\n' "$replies" | tr '|' '\n' >"$work/$session.in"
    "$measure" "$work/$session.in" >"$work/figure"
    read -r figure beside <"$work/figure" || figure=
    verdict=ok
    if [ -z "$figure" ]; then
        figure=none
        verdict="NOT MEASURED"
    elif [ "$figure" -gt "$budget" ]; then
        verdict=OVER
    fi
    printf '%-16s %-17s %12s  budget %12s  %-4s %s\n' \
        "$session" "$measure" "$figure" "$budget" "$verdict" "${beside:-}"
    [ "$verdict" = ok ] || failed=1
done <"$work/budgets"
exit $failed
