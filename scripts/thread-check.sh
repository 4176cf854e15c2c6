#!/usr/bin/env bash
# Builds the tests where threads meet in a clang build with ThreadSanitizer,
# build-tsan/, and runs them there: parameter changes and state restores while
# audio runs and the editor opened and closed while audio runs, through both
# bundles, and the render tool's workers. Any
# report that tests/tsan-suppressions.txt does not name fails the run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# Set before the build, whose LV2 step runs the sanitized plug-in too.
# JUCE 8.0.6's MessageManagerLock, taken on the message thread itself, never
# releases its inner mutex and destroys it held. detect_deadlocks=0: the
# lock-order checker's table of held locks fills up with them and
# ThreadSanitizer aborts. report_destroy_locked=0: reporting each destruction
# (suppressed or not) now and then hangs ThreadSanitizer's own runtime while
# other threads switch trace parts. Neither check has anything to find in
# Torvane's own code: it takes a single lock, for a scope, and no other inside it.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 detect_deadlocks=0 report_destroy_locked=0 suppressions=$TORVANE_ROOT/tests/tsan-suppressions.txt"

build_dir="$TORVANE_ROOT/build-tsan"
torvane_configure_thread_sanitized "$build_dir"
cmake --build "$build_dir" --target TorvaneHostTests torvane-render

test_home="$(mktemp -d)"
trap 'rm -rf "$test_home"' EXIT

# clang 14's ThreadSanitizer puts its shadow memory at fixed addresses, which
# the wider address randomisation of newer kernels (vm.mmap_rnd_bits above 28)
# can have taken: it then aborts with "unexpected memory mapping". So the
# programs, and the render tool they start, run with randomisation off where
# the machine lets a process turn it off.
no_randomisation=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    no_randomisation=(setarch "$(uname -m)" -R)
fi

# Each program with a time limit of its own, so a deadlock fails the run.
run_checked() {
    HOME="$test_home" torvane_with_display timeout 900 "${no_randomisation[@]}" "$@"
}

run_checked "$build_dir/tests/TorvaneHostTests" \
    --gtest_filter='Formats/HostThreading.*:Formats/EditorHost.*:Formats/HostState.*'
# The render tool's workers: the built-in demo, then a batch of three copies of
# it on three workers, each with a plug-in instance of its own. Its output is
# checked by the Release stage; here only ThreadSanitizer's verdict counts.
render_folder="$(mktemp -d)"
trap 'rm -rf "$test_home" "$render_folder"' EXIT
render="$build_dir/tools/render/torvane-render"
(
    cd "$render_folder"
    run_checked "$render" >/dev/null
    for copy in a b c; do cp torvane-demo.wav "$copy.wav"; done
    run_checked "$render" --jobs 3 --out-dir batch a.wav b.wav c.wav >/dev/null
)
