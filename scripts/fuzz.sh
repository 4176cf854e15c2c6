#!/usr/bin/env bash
# Builds the fuzz targets in the sanitized clang build, build-sanitize/ (the
# one the sanitized tests use), then runs each for a bounded time (the first
# argument in seconds, 30 by default) from the seed corpus kept in
# fuzz/corpus. New inputs go to a scratch folder, so the kept corpus changes
# only by hand; an input that breaks a rule is saved in build-sanitize/artifacts/.
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${1:-30}"
build_dir="$TORVANE_ROOT/build-sanitize"
fuzzers=(TorvaneStateChunkFuzzer:state TorvanePresetFileFuzzer:preset)

torvane_configure_sanitized "$build_dir"
cmake --build "$build_dir" --target "${fuzzers[@]%%:*}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build_dir/artifacts"

for entry in "${fuzzers[@]}"; do
    fuzzer="${entry%%:*}"
    corpus="${entry##*:}"
    mkdir -p "$scratch/$corpus"
    echo "fuzz.sh: $fuzzer for $seconds s"
    "$build_dir/fuzz/$fuzzer" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -dict="$TORVANE_ROOT/fuzz/xml.dict" \
        -artifact_prefix="$build_dir/artifacts/$fuzzer-" \
        -print_final_stats=1 \
        "$scratch/$corpus" "$TORVANE_ROOT/fuzz/corpus/$corpus"
done
