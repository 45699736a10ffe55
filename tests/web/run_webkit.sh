#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a page test file in WebKit (the command that follows, xvfb-run and
# node --test). Now and then, on a busy machine, a MiniBrowser session
# stops answering its WebDriver: the test it serves runs into its timeout,
# where it takes a second or two otherwise. A file that failed so, by
# timeouts alone and no failed check, is run once more, and said so; a
# file with a failed check, or that times out again, fails.
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
cat "$out"
if [ "$status" -ne 0 ] && grep -q "failureType: 'testTimeoutFailure'" "$out" &&
    ! grep -q "failureType: 'testCodeFailure'" "$out"; then
    echo "run_webkit.sh: a test ran into its timeout and none failed a check; once more"
    "$@"
    status=$?
fi
exit "$status"
