#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs velmor under valgrind's memcheck twice: on a session that quits at
# once and on a long one (Learn and Recognize commands, invalid commands,
# counts out of range, lines of thousands of bytes). Memcheck must find no
# error and no definite or indirect leak, both must end with status 1, and
# the memory still in use at the end (the network, built once and kept for
# the life of the process) must be the same after the long session as after
# the short one: nothing grows with the session.
# Usage: memcheck.sh VELMOR
set -u
velmor=$1
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

long_session() {
    i=0
    while [ $i -lt 40 ]; do
        printf 'l\n\nr\ny\ny\ny\nn\nn\nn\nr\nn\ny\nn\ny\ny\nn\nx\n\n'
        printf 'l\n99999\nl\n-3\nl\n7\n'
        i=$((i + 1))
    done
    printf 'l\n32767\n'
    head -c 3000 /dev/zero | tr '\0' r
    printf '\nl\n'
    head -c 3000 /dev/zero | tr '\0' 9
    printf '\nq\n'
}

failed=0
check() {
    name=$1
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all \
        --errors-for-leak-kinds=definite,indirect --error-exitcode=99 \
        --log-file="$work/$name.log" "$velmor" <"$work/$name.in" \
        >/dev/null 2>&1
    status=$?
    if [ $status -ne 1 ]; then
        echo "$name: exit status $status, expected 1"
        cat "$work/$name.log"
        failed=1
    fi
    sed -n 's/.*still reachable: \(.*\)$/\1/p' "$work/$name.log" \
        >"$work/$name.kept"
    echo "$name: still reachable: $(cat "$work/$name.kept")"
}

printf 'q\n' >"$work/short.in"
long_session >"$work/long.in"
check short
check long
if ! cmp -s "$work/short.kept" "$work/long.kept"; then
    echo "memory kept at the end grows with the session"
    failed=1
fi
grep -E 'ERROR SUMMARY|definitely|indirectly' "$work/long.log"
exit $failed
