#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build folder, checks its control fields,
# installs it with dpkg into a throw-away root, runs velmor from the PATH
# there, checks that every file of the package is in place, that the
# installed README and guide find every picture they show, and that the
# changelog's latest entry is this version, and removes it again, checking
# that no file is left behind.
# Usage: check_package.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
root="$work/root"
admin="$root/var/lib/dpkg"

fail() {
    echo "$*"
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/out/velmor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no package $deb"; }

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = velmor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
field Maintainer | grep -q '<.*@.*>' || fail "Maintainer: $(field Maintainer)"
field Depends | grep -q '^libc6 (>= ' || fail "Depends: $(field Depends)"
[ "$(field Description | wc -l)" -ge 2 ] ||
    fail "Description has no long part: $(field Description)"

# A root of our own with an empty package database; the machine's packages
# are not in it, hence --force-depends. --path-include undoes any path
# exclusion that the machine's dpkg configuration sets for man pages or docs.
mkdir -p "$admin/info" "$admin/updates" && : >"$admin/status" || exit 2
dpkg_root() {
    dpkg --root="$root" --force-not-root --force-depends --path-include='*' \
        "$@" >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg $*"; }
}
dpkg_root --install "$deb"

files=$(dpkg --root="$root" --listfiles velmor) || fail "velmor not installed"
for f in /usr/bin/velmor /usr/share/man/man1/velmor.1.gz \
    /usr/share/doc/velmor/README.md /usr/share/doc/velmor/LICENSE \
    /usr/share/doc/velmor/copyright /usr/share/doc/velmor/changelog.gz \
    /usr/share/lintian/overrides/velmor; do
    echo "$files" | grep -qx "$f" || fail "the package lacks $f"
done
echo "$files" | while read -r f; do
    [ -e "$root$f" ] || fail "listed but not installed: $f"
done || exit 1

sh "$(dirname "$0")/check_doc_links.sh" "$root/usr/share/doc/velmor" \
    README.md docs/guide.md || fail "the installed documents are not whole"

entry=$(gzip -dc "$root/usr/share/doc/velmor/changelog.gz" | head -n 1)
[ "$entry" = "velmor ($version) unstable; urgency=medium" ] ||
    fail "the changelog begins with: $entry"

found=$(PATH="$root/usr/bin:$PATH" command -v velmor)
[ "$found" = "$root/usr/bin/velmor" ] || fail "velmor on the PATH is $found"
printf 'q\n' | PATH="$root/usr/bin:$PATH" velmor >"$work/out.txt" 2>&1
status=$?
[ $status -eq 1 ] || fail "velmor ended with status $status after q"
sed -n 2p "$work/out.txt" |
    grep -qx '	VELMOR -- Back Propagation Learning Rule Neural Net Simulator' ||
    { cat "$work/out.txt"; fail "no banner"; }

printf 'q\n' | PATH="$root/usr/bin:$PATH" velmor \
    --problem "$root/usr/share/doc/velmor/problems/xor.json" >"$work/xor.txt" 2>&1
status=$?
[ $status -eq 1 ] || fail "velmor --problem xor.json ended with status $status"
grep -q 'tabula rasa Exclusive-Or Net example' "$work/xor.txt" ||
    { cat "$work/xor.txt"; fail "no banner of the installed exclusive-or problem"; }

dpkg_root --remove velmor
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
[ -z "$left" ] || fail "left behind after removal: $left"
exit 0
