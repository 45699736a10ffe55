#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build folder and runs lintian on it with
# the pedantic and informational tags shown too. Fails on any tag that the
# package's own overrides do not explain, and so on a stale override, which
# lintian reports as unused.
# Usage: check_lintian.sh BUILD_DIR VERSION LINTIAN
set -u
build=$1
version=$2
lintian=$3
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb="$work/out/velmor_${version}_$(dpkg --print-architecture).deb"

"$lintian" --pedantic --display-info \
    --fail-on error,warning,info,pedantic "$deb"
status=$?
[ $status -eq 0 ] || echo "lintian ended with status $status"
exit $status
