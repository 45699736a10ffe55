#!/bin/sh
# SPDX-License-Identifier: MIT
# Unpacks the portable archive, checks that it holds velmor, its manual page,
# LICENSE, the README and the guide with the pictures they show under one
# top folder named like the archive, that
# velmor is linked statically (no dynamic section, no program interpreter),
# and runs a whole dialogue through it, compared byte for byte with its
# transcript.
# Usage: check_portable.sh ARCHIVE DIALOGUE_DIR
set -u
archive=$1
dialogue=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

[ -f "$archive" ] || fail "no archive $archive: run cpack -G TGZ in the build folder"
tar -xzf "$archive" -C "$work" || fail "cannot unpack $archive"
top="$work/$(basename "$archive" .tar.gz)"
for f in bin/velmor share/man/man1/velmor.1.gz share/doc/velmor/LICENSE \
    share/doc/velmor/README.md; do
    [ -f "$top/$f" ] || fail "the archive lacks $f"
done
gzip -t "$top/share/man/man1/velmor.1.gz" || fail "the manual page is not gzip"
sh "$(dirname "$0")/../package/check_doc_links.sh" "$top/share/doc/velmor" \
    README.md docs/guide.md || fail "the archive's documents are not whole"

velmor="$top/bin/velmor"
readelf --dynamic "$velmor" >"$work/dynamic" 2>&1 || fail "readelf failed"
grep -q 'There is no dynamic section' "$work/dynamic" ||
    { cat "$work/dynamic"; fail "velmor has a dynamic section"; }
readelf --program-headers "$velmor" >"$work/headers" 2>&1 || fail "readelf failed"
if grep -q 'INTERP' "$work/headers"; then
    cat "$work/headers"
    fail "velmor asks for a program interpreter"
fi

cases=$dialogue/cases
sh "$dialogue/run_case.sh" "$velmor" lf "$cases/recognize_trained.in" \
    "$cases/recognize_trained.out" /dev/null "$cases/recognize_trained.out" 1 ||
    fail "the dialogue differs from its transcript"
