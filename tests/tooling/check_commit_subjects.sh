#!/bin/sh
# SPDX-License-Identifier: MIT
# Every commit message from FIRST to the last commit has the form that
# .githooks/commit-msg asks for, and that hook refuses a message that has
# not: so the history that a maintainer reads with `git log --oneline` keeps
# one line per commit. The commits before FIRST came before the rule.
# Usage: check_commit_subjects.sh REPO FIRST
set -u
repo=$1
first=$2
hook=$repo/.githooks/commit-msg
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

status=0
# The hook itself: a message of each wrong form is refused.
for bad in "$(printf '%073d' 0)" "$(printf 'Subject\nsecond line')" ""; do
    printf '%s\n' "$bad" >"$work/bad"
    if sh "$hook" "$work/bad" 2>/dev/null; then
        echo "the hook accepted: $bad"
        status=1
    fi
done
printf '%s\n\n%s\n' "$(printf '%072d' 0)" "A body." >"$work/good"
sh "$hook" "$work/good" || status=1

if ! git -C "$repo" rev-parse --verify --quiet "$first^{commit}" >/dev/null; then
    echo "no commit $first in $repo (a shallow clone?)"
    exit 2
fi
for commit in $(git -C "$repo" rev-list "$first^..HEAD"); do
    git -C "$repo" log -1 --format=%B "$commit" >"$work/message"
    sh "$hook" "$work/message" 2>"$work/why" ||
        { echo "$commit: $(cat "$work/why")"; status=1; }
done
exit $status
