#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the manual page with every groff warning on and fails on any
# warning, on a missing section, or when the page does not carry the version.
# Usage: check_manual.sh PAGE VERSION
set -u
page=$1
version=$2
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat \
    man --warnings=all -l "$page" >"$work/text" 2>"$work/warnings"
status=$?
failed=0
if [ $status -ne 0 ] || [ -s "$work/warnings" ]; then
    echo "man exited with $status; its warnings:"
    cat "$work/warnings"
    failed=1
fi
for section in NAME SYNOPSIS DESCRIPTION COMMANDS 'INPUT FROM A FILE OR A PIPE' \
    'EXIT STATUS' EXAMPLE; do
    if ! grep -qx "$section" "$work/text"; then
        echo "section missing: $section"
        failed=1
    fi
done
if ! grep -q "^velmor $version  " "$work/text"; then
    echo "the footer does not show velmor $version:"
    tail -n 1 "$work/text"
    failed=1
fi
exit $failed
