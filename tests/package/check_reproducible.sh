#!/bin/sh
# SPDX-License-Identifier: MIT
# Clones the committed tree twice into two folders of their own and builds
# the Debian package in each as README.md says, a few seconds apart, with
# another umask and time zone the second time; the two packages must be the
# same bytes, and every time stamp in them that of the last commit. Then
# packs the second build again with SOURCE_DATE_EPOCH set, whose time stamp
# must be the one given. Uncommitted changes are not part of the test.
# Usage: check_reproducible.sh SOURCE_DIR VERSION
set -u
source=$1
version=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
deb=velmor_${version}_$(dpkg --print-architecture).deb

fail() {
    echo "$*"
    exit 1
}

commit=$(git -C "$source" rev-parse HEAD) || fail "no commit in $source"
commit_time=$(git -C "$source" log -1 --format=%ct "$commit")

# build NAME UMASK TZ: a clone in $work/NAME, its package in $work/NAME.deb
build() {
    clone="$work/$1/velmor"
    git clone --quiet "$source" "$clone" &&
        git -C "$clone" checkout --quiet --detach "$commit" || fail "clone $1"
    (
        umask "$2"
        export TZ="$3"
        cd "$clone" && cmake --workflow --preset release &&
            cd build/release && cpack -G DEB
    ) >"$work/$1.log" 2>&1 || { cat "$work/$1.log"; fail "build $1 failed"; }
    cp "$clone/build/release/$deb" "$work/$1.deb" || fail "no package $deb"
}

# The modification times of the files in the package, in seconds.
file_times() {
    dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time |
        awk '{ print $4 " " $5 }' | sort -u |
        while read -r day time; do
            TZ=UTC date -d "$day $time UTC" +%s
        done
}

build first 022 UTC
sleep 2
build second 002 Pacific/Auckland

if ! cmp "$work/first.deb" "$work/second.deb"; then
    dpkg-deb -c "$work/first.deb" >"$work/first.list"
    dpkg-deb -c "$work/second.deb" >"$work/second.list"
    diff "$work/first.list" "$work/second.list"
    fail "the two packages differ"
fi
sha256sum "$work/first.deb" | sed "s|$work/first.deb|$deb|"
times=$(file_times "$work/first.deb")
[ "$times" = "$commit_time" ] ||
    fail "file times $times, the last commit was at $commit_time"

given=1234567890
(
    cd "$work/second/velmor/build/release" &&
        SOURCE_DATE_EPOCH=$given cpack -G DEB -B "$work/given"
) >"$work/given.log" 2>&1 || { cat "$work/given.log"; fail "cpack with SOURCE_DATE_EPOCH"; }
times=$(file_times "$work/given/$deb")
[ "$times" = "$given" ] || fail "file times $times with SOURCE_DATE_EPOCH=$given"
exit 0
