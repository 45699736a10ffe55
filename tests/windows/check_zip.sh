#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Windows ZIP from the build folder and checks that it holds
# exactly velmor.exe, the manual as text, LICENSE, the README written for
# Windows, the guide with its pictures, the teachers' page on problem files
# and the built-in problems; that the manual and the README
# end every line with CR LF; that the manual carries the version; that the
# README speaks of velmor.exe and velmor.txt, not of Linux commands; and
# that velmor.exe, unpacked alone in a folder, runs a dialogue that quits.
# Usage: check_zip.sh BUILD_DIR VERSION [EMULATOR...]
set -u
build=$1
version=$2
shift 2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
zip="$work/out/velmor-$version-win64.zip"
[ -f "$zip" ] || { ls "$work/out"; fail "no package $zip"; }

contents=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$contents" = "LICENSE README.txt docs/ docs/guide.md \
docs/learning_curve.svg docs/network.svg docs/problems.md problems/ \
problems/encoder.json problems/parity.json problems/story_test.json \
problems/velmor.json problems/xor.json velmor.exe velmor.txt " ] ||
    fail "the ZIP holds: $contents"

mkdir "$work/unpacked" && cd "$work/unpacked" && cmake -E tar xf "$zip" ||
    fail "cannot unpack $zip"
for text in README.txt velmor.txt; do
    awk '!/\r$/ { bare = 1 } END { exit bare || NR == 0 }' "$text" ||
        fail "$text has a line that does not end in CR LF"
done
grep -q "^velmor $version " velmor.txt || fail "the manual lacks velmor $version"
grep -q '^DESCRIPTION' velmor.txt || fail "the manual has no DESCRIPTION"
for word in velmor.exe velmor.txt 'docs\\guide.md' CR; do
    grep -q "$word" README.txt || fail "the README does not mention $word"
done
for word in apt-get sudo 'man velmor' 'bin/velmor' '\.md)'; do
    ! grep -q "$word" README.txt || fail "the README speaks of $word"
done
sh "$(dirname "$0")/../package/check_doc_links.sh" . docs/guide.md ||
    fail "the ZIP's guide is not whole"

printf 'q\n' | "$@" ./velmor.exe >"$work/session.txt" 2>&1
status=$?
[ $status -eq 1 ] || { cat "$work/session.txt"; fail "status $status after q"; }
grep -q 'VELMOR -- Back Propagation' "$work/session.txt" ||
    { cat "$work/session.txt"; fail "no banner"; }
exit 0
