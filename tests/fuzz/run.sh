#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the dialogue fuzzer for SECONDS (60 when not given), starting from the
# seed corpus: dialogues, each with the plans of how its reads and writes go
# (the format is in scripted_streams.hpp). Inputs that reach new code are
# kept in build/fuzz/corpus, and a crashing input in build/fuzz/, outside
# the repository. Further arguments go to libFuzzer, e.g. -fork=8 for eight
# worker processes. Build it first: cmake --workflow --preset fuzz
# Usage: tests/fuzz/run.sh [SECONDS [LIBFUZZER_OPTION...]]
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/../.." && pwd)
found=$root/build/fuzz/corpus
mkdir -p "$found"
# Inputs of up to 8192 bytes from the start (lines of thousands of bytes at
# every prompt). -close_fd_mask=2 silences the dialogue's messages on
# standard error; the fuzzer's own reports still appear.
exec "$root/build/fuzz/tests/fuzz/dialogue_fuzz" \
    -max_total_time="$seconds" -max_len=8192 -len_control=0 -timeout=10 \
    -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$root/build/fuzz/" "$@" \
    "$found" "$root/tests/fuzz/corpus"
