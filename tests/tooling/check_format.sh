#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a C++ source under ROOT (build folders aside) differs from what
# clang-format makes of it with the .clang-format of ROOT, or when there is
# no source at all.
# Usage: check_format.sh ROOT CLANG_FORMAT
set -u
root=$1
clang_format=$2
files=$(find "$root" -mindepth 1 \( -name build -o -name '.*' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.hpp' \) -print | sort)
[ -n "$files" ] || { echo "no C++ source under $root"; exit 1; }
# Split on purpose: the source names hold no blanks.
"$clang_format" --style=file --dry-run --Werror $files
