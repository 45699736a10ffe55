#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the manual page with every groff warning on and fails on any
# warning, on a missing section, or when the footer does not carry the
# version and the release date.
# Usage: check_manual.sh PAGE VERSION DATE
set -u
page=$1
version=$2
date=$3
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
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS \
    'INPUT FROM A FILE OR A PIPE' 'EXIT STATUS' DIAGNOSTICS EXAMPLES AUTHORS \
    COPYRIGHT 'SEE ALSO'; do
    if ! grep -qx "$section" "$work/text"; then
        echo "section missing: $section"
        failed=1
    fi
done
if ! tail -n 1 "$work/text" | grep -q "^velmor $version  *$date  *VELMOR(1)$"; then
    echo "the footer does not show velmor $version and $date:"
    tail -n 1 "$work/text"
    failed=1
fi
exit $failed
