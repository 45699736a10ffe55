#!/bin/sh
# SPDX-License-Identifier: MIT
# What the fuzz corpus reaches: builds the fuzz target with clang's source
# coverage in build/fuzz-coverage (no sanitizers), runs every input of the
# seed corpus and of build/fuzz/corpus once, and reports the coverage of
# console/ and of the seam's rule for streams that are not ready, then lists
# their lines that no input reached.
# Needs clang++ and llvm-profdata and llvm-cov of the same version.
# Usage: tests/fuzz/coverage.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz-coverage
version=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p')
profdata=$(command -v "llvm-profdata-$version" || command -v llvm-profdata)
cov=$(command -v "llvm-cov-$version" || command -v llvm-cov)
flags="-fprofile-instr-generate -fcoverage-mapping"

cmake -S "$root" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DBUILD_TESTING=OFF -DVELMOR_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j4 --target dialogue_fuzz >/dev/null
fuzzer=$build/tests/fuzz/dialogue_fuzz

mkdir -p "$root/build/fuzz/corpus"
rm -f "$build"/*.profraw
# -runs=0: run the corpora once, then stop.
LLVM_PROFILE_FILE="$build/corpus.profraw" "$fuzzer" -runs=0 -close_fd_mask=2 \
    "$root/build/fuzz/corpus" "$root/tests/fuzz/corpus" 2>&1 |
    grep -E '^#[0-9]+.*(INITED|DONE)' || true
"$profdata" merge -sparse -o "$build/corpus.profdata" "$build/corpus.profraw"

sources="$root/console/*.cpp $root/console/platform/streams.cpp"
# $sources unquoted: its globs are to be expanded.
"$cov" report "$fuzzer" -instr-profile="$build/corpus.profdata" $sources
echo
echo "Lines of console/ that no input reached:"
"$cov" show "$fuzzer" -instr-profile="$build/corpus.profdata" \
    -show-line-counts $sources |
    awk '/^\/.*:$/ { file = $0 } $2 == "0|" { print file " " $0 }'
