#!/usr/bin/env bash
# Runs the LV2 bundle in jalv, the reference LV2 host, on JACK's dummy backend
# (no sound card): instantiates it with two parameters changed, plays a few
# seconds of audio and checks that it exits cleanly. jalv's console has no
# user interface, so it never reads what the plug-in sends back.
# Usage: run_in_jalv.sh BUNDLE PLUGIN_URI
set -euo pipefail

bundle="$1"
plugin_uri="$2"

work="$(mktemp -d)"
jackd_pid=""
cleanup() {
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A JACK server of this run's own, so that runs side by side never meet.
export JACK_DEFAULT_SERVER="torvane-jalv-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
if ! timeout 10 jack_wait -w >/dev/null; then
    cat "$work/jackd.log"
    echo "FAIL: the JACK dummy server did not start"
    exit 1
fi

# Only this bundle and the LV2 specifications are on the search path.
mkdir "$work/lv2"
ln -s "$(cd "$bundle" && pwd)" "$work/lv2/Torvane.lv2"
export LV2_PATH="$work/lv2:/usr/lib/lv2"

# jalv sets control ports by their symbols, the parameter IDs, and quits when
# its standard input closes.
set +e
sleep 4 |
    timeout 30 jalv -p -n torvane-jalv -c oversampling=3 -c ceiling=-6 "$plugin_uri" >"$work/jalv.log" 2>&1
status=$?
set -e
cat "$work/jalv.log"

failures=0
expect() {
    grep -q -- "$1" "$work/jalv.log" || { echo "FAIL: jalv printed no \"$1\""; failures=$((failures + 1)); }
}
[ "$status" -eq 0 ] || { echo "FAIL: jalv exited with $status"; failures=$((failures + 1)); }
expect "Plugin:       $plugin_uri"
expect "Sample rate:  48000 Hz"
expect "oversampling = 3.000000"
expect "ceiling = -6.000000"
! grep -q "error" "$work/jalv.log" || { echo "FAIL: jalv reported an error"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "jalv run passed"
exit "$failures"
