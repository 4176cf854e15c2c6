# Shared by build.sh and test.sh: set-up, configure and build in one place.

TORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Paths inside the clone are hashed relative to it, so separate clones and
# work trees share ccache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TORVANE_ROOT}"

# JUCE's fixed place in the cache, shared by every clone on the machine.
TORVANE_CACHE_DIR="${TORVANE_CACHE_DIR:-$HOME/.cache/torvane}"
TORVANE_JUCE_DIR="$TORVANE_CACHE_DIR/juce-8.0.6"

# Runs the idempotent set-up and configures a Ninja build in the given folder.
torvane_configure() {
    local build_dir="$1"; shift
    "$TORVANE_ROOT/scripts/setup.sh"
    cmake -S "$TORVANE_ROOT" -B "$build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DTORVANE_JUCE_DIR="$TORVANE_JUCE_DIR" \
        "$@" >/dev/null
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
