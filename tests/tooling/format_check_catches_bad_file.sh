#!/bin/sh
# SPDX-License-Identifier: MIT
# The format check must fail, naming the file, on one badly formatted source
# beside well formatted ones.
# Usage: format_check_catches_bad_file.sh ROOT CLANG_FORMAT
set -u
root=$1
clang_format=$2
here=$(dirname "$0")
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/" || exit 2
printf 'int main()\n{\n    return 0;\n}\n' >"$work/good.cpp"
printf 'int  main( ){return 0;}\n' >"$work/bad.cpp"

if sh "$here/check_format.sh" "$work" "$clang_format" >"$work/log" 2>&1; then
    echo "the format check passed a badly formatted file"
    exit 1
fi
grep -q 'bad\.cpp' "$work/log" || { cat "$work/log"; exit 1; }
if grep -q 'good\.cpp' "$work/log"; then
    cat "$work/log"
    exit 1
fi
