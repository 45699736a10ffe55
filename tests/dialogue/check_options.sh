#!/bin/sh
# SPDX-License-Identifier: MIT
# velmor --version names the project's version on its first line, carries
# the licence and exits 0; --help into a full device says why it failed and
# exits 2. (What --help writes is the dialogue case "help".) LINE_END is how
# velmor ends its lines: lf, or crlf for a Windows build.
# Usage: check_options.sh VELMOR VERSION [LINE_END]
set -u
velmor=$1
version=$2
cr=
[ "${3:-lf}" = crlf ] && cr=$(printf '\r')
text=$("$velmor" --version) || { echo "velmor --version failed"; exit 1; }
first=$(printf '%s\n' "$text" | head -n 1)
[ "$first" = "velmor $version$cr" ] || { echo "first line: $first"; exit 1; }
printf '%s\n' "$text" | grep -q 'License MIT' || { echo "$text"; exit 1; }

errors=$("$velmor" --help 2>&1 >/dev/full)
status=$?
[ $status -eq 2 ] || { echo "--help >/dev/full: status $status"; exit 1; }
expected="velmor: cannot write standard output: No space left on device$cr"
[ "$errors" = "$expected" ] || { echo "--help >/dev/full: $errors"; exit 1; }
