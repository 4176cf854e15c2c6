#!/usr/bin/env bash
# Builds and runs every test. --sanitize builds and runs them with
# AddressSanitizer and UndefinedBehaviorSanitizer in a separate folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir="$TORVANE_ROOT/build"
cmake_options=()
if [ "${1:-}" = "--sanitize" ]; then
    build_dir="$TORVANE_ROOT/build-sanitize"
    cmake_options+=(-DTORVANE_SANITIZERS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

torvane_configure "$build_dir" "${cmake_options[@]}"
cmake --build "$build_dir"

# Tests never touch the real user folders.
test_home="$(mktemp -d)"
trap 'rm -rf "$test_home"' EXIT

cd "$build_dir"
HOME="$test_home" torvane_with_display ctest --output-on-failure --timeout 600
bash "$TORVANE_ROOT/scripts/fuzz.sh"
