#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test: the full suite on the
# Release build (what ships) and a minute's soak of its VST3 bundle, then the
# unit and host tests again in a clang Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the tests where threads meet in a clang
# build with ThreadSanitizer, then the fuzz targets, built in the
# AddressSanitizer build, for a bounded time.
# --quick runs the first stage only.
set -euo pipefail
source "$(dirname "$0")/common.sh"

run_sanitizer_stage=1
[ "${1:-}" = "--quick" ] && run_sanitizer_stage=0

# Tests never touch the real user folders.
test_home="$(mktemp -d)"
trap 'rm -rf "$test_home"' EXIT

echo "== Release build: all tests"
build_dir="$TORVANE_ROOT/build"
torvane_configure "$build_dir"
# After the set-up, which installs the pinned formatter; before the build, so
# an unformatted file fails in seconds.
"$TORVANE_ROOT/scripts/check-format.sh"
cmake --build "$build_dir"
(cd "$build_dir" && HOME="$test_home" torvane_with_display ctest --output-on-failure --timeout 600)
bash "$TORVANE_ROOT/scripts/soak.sh" 60

if [ "$run_sanitizer_stage" -eq 1 ]; then
    echo "== Debug build (clang) with AddressSanitizer and UndefinedBehaviorSanitizer: unit and host tests"
    sanitize_dir="$TORVANE_ROOT/build-sanitize"
    torvane_configure_sanitized "$sanitize_dir"
    cmake --build "$sanitize_dir" --target TorvaneTests TorvaneHostTests
    # Run directly rather than through ctest, so each program gets a time
    # limit of its own: a deadlock fails the stage instead of hanging it.
    HOME="$test_home" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        torvane_with_display timeout 1200 "$sanitize_dir/tests/TorvaneTests"
    # The host tests drive the sanitized bundle from audio, automation and
    # message threads. JUCE unloads the X libraries at exit, orphaning Xlib's
    # own allocations, so leaks are left to the unit tests above.
    HOME="$test_home" ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        torvane_with_display timeout 1200 "$sanitize_dir/tests/TorvaneHostTests"

    echo "== Clang build with ThreadSanitizer: the tests where threads meet"
    bash "$TORVANE_ROOT/scripts/thread-check.sh"

    echo "== Fuzzing the state chunk and preset files"
    bash "$TORVANE_ROOT/scripts/fuzz.sh"
fi
