#!/usr/bin/env bash
# Measures what the open editor costs its host: builds the plug-in and the
# editor benchmark, then runs the benchmark on a virtual 1920 x 1080 display
# with a window manager (on $DISPLAY when one is set), with a temporary home
# folder so that the editor's preferences file is left alone. Arguments go to
# the benchmark. Prints figures; asserts nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir="$TORVANE_ROOT/build"
torvane_configure "$build_dir"
cmake --build "$build_dir" --target torvane-editor-benchmark >/dev/null

benchmark_home="$(mktemp -d)"
trap 'rm -rf "$benchmark_home"' EXIT
HOME="$benchmark_home" torvane_with_display "$build_dir/benchmarks/torvane-editor-benchmark" "$@"
