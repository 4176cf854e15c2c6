#!/usr/bin/env bash
# Builds the soak program in the Release build, build/, then plays one
# instance of the built VST3 bundle for the given number of seconds (60 by
# default) under random use: automation of every parameter, block sizes,
# oversampling and mode switches, power and bypass toggles, state restores,
# noise with a bad sample now and then. Fails when an output sample is not
# finite, a sample passes the ceiling where it must hold, or the audio thread
# allocates; prints the block-time figures. Further arguments go to the
# program: --seed N repeats a run's events.
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${1:-60}"
shift || true
build_dir="$TORVANE_ROOT/build"

torvane_configure "$build_dir"
cmake --build "$build_dir" --target torvane-soak

# The plug-in may create its data folder; never in the real home.
soak_home="$(mktemp -d)"
trap 'rm -rf "$soak_home"' EXIT
HOME="$soak_home" "$build_dir/tests/torvane-soak" "$seconds" "$@"
