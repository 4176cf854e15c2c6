# Shared by build.sh and test.sh: set-up, configure and build in one place.

TORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Paths inside the clone are hashed relative to it, so separate clones and
# work trees share ccache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TORVANE_ROOT}"
# Lets ccache cache the sources compiled with a precompiled header.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# JUCE's fixed places in the cache, shared by every clone on the machine: the
# unpacked source package, and JUCE installed from it with its juceaide helper
# built once, which every build folder uses. Exported, so that tests running
# under a temporary HOME still find the machine's cache.
export TORVANE_CACHE_DIR="${TORVANE_CACHE_DIR:-$HOME/.cache/torvane}"
TORVANE_JUCE_SOURCE_DIR="$TORVANE_CACHE_DIR/juce-8.0.6"
TORVANE_JUCE_DIR="$TORVANE_CACHE_DIR/juce-8.0.6-install"

# Runs the idempotent set-up and configures a Ninja build in the given folder.
torvane_configure() {
    local build_dir="$1"; shift
    "$TORVANE_ROOT/scripts/setup.sh"
    cmake -S "$TORVANE_ROOT" -B "$build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DTORVANE_JUCE_DIR="$TORVANE_JUCE_DIR" \
        "$@" >/dev/null
}

# Configures the checked build: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, whose coverage also serves the fuzz targets.
torvane_configure_sanitized() {
    torvane_configure "$1" -DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZERS=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

# Configures the threading build: clang with ThreadSanitizer. RelWithDebInfo
# keeps JUCE's Debug flags (-O0) out; the option sets its own optimisation.
torvane_configure_thread_sanitized() {
    torvane_configure "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_THREAD_SANITIZER=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

# Runs a command on a virtual display with a window manager, because JUCE
# windows shown on a bare X server die with a BadAtom error.
torvane_with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
        return
    fi
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 0.5
        "$@"
        status=$?
        kill "$wm" 2>/dev/null
        exit $status
    ' torvane-display "$@"
}
