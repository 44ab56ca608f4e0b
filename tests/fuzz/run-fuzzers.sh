#!/bin/sh
# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT
# Runs each fuzz target for the given seconds on its seed corpus. New inputs
# go to a scratch corpus that is thrown away, so the seeds in the repository
# stay as they are; an input that fails is kept under BUILD/fuzz-artifacts.
# Any crash, leak, undefined behaviour, broken property or input taking more
# than a second ends the run with a non-zero status.
# Usage: run-fuzzers.sh BUILD-DIR SECONDS
set -eu

build=$(cd "${1:?usage: run-fuzzers.sh BUILD-DIR SECONDS}" && pwd)
seconds=${2:?usage: run-fuzzers.sh BUILD-DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)

# The settings target writes and may replace a file for every input; on a
# memory file system that costs no disk syncs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=/dev/shm
    export TMPDIR
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets' own temporary folders go here too, so that even a crashed run
# leaves nothing behind.
mkdir "$scratch/tmp"
TMPDIR=$scratch/tmp
export TMPDIR
mkdir -p "$build/fuzz-artifacts"

# halt_on_error: the first report ends the run; the leak check of each input
# is libFuzzer's own (-detect_leaks).
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS UBSAN_OPTIONS

for name in timetext settings; do
    mkdir "$scratch/$name"
    echo "fuzz_$name: $seconds s"
    "$build/tests/fuzz/fuzz_$name" \
        -max_total_time="$seconds" -timeout=1 -rss_limit_mb=1024 -detect_leaks=1 \
        -max_len="$([ "$name" = settings ] && echo 20000 || echo 512)" \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
        "$scratch/$name" "$here/corpus_$name"
done
