#!/usr/bin/env bash
# Acts out the README's first run on a fresh machine without needing one:
# stand-ins for dpkg-query, apt-get, sudo and dpkg-source report every package
# missing, "install" them and "download" JUCE, chattering on standard output
# as the real tools do. Configuring must still find JUCE, and a second run of
# the set-up must install nothing and print nothing.
#
# Usage: FirstRunSetupTest.sh CACHE_DIR (the machine's cache, JUCE unpacked in it)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
machine_cache="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

stand_ins="$work/bin"
mkdir -p "$stand_ins"
export STAND_IN_STATE="$work/state" JUCE_SOURCE="$machine_cache/juce-8.0.6"
mkdir -p "$STAND_IN_STATE"
touch "$STAND_IN_STATE/installed"

cat > "$stand_ins/dpkg-query" <<'STAND_IN'
#!/usr/bin/env bash
package="${!#}"
if grep -qx "$package" "$STAND_IN_STATE/installed"; then
    echo -n "install ok installed"
else
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1
fi
STAND_IN

cat > "$stand_ins/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "apt-get $*" >> "$STAND_IN_STATE/calls"
echo "Get:1 http://archive.invalid/debian bookworm InRelease [151 kB]"
case " $* " in
    *" install "*)
        for argument in "$@"; do
            case "$argument" in -*|install) ;; *) echo "$argument" >> "$STAND_IN_STATE/installed"; echo "Setting up $argument ..." ;; esac
        done ;;
    *" source "*)
        touch "juce_8.0.6+ds-2.dsc"
        echo "Fetched 10.2 MB in 1s (10.2 MB/s)" ;;
esac
STAND_IN

cat > "$stand_ins/dpkg-source" <<'STAND_IN'
#!/usr/bin/env bash
echo "dpkg-source: info: extracting juce in ${!#}"
ln -s "$JUCE_SOURCE" "${!#}"
STAND_IN

cat > "$stand_ins/sudo" <<'STAND_IN'
#!/usr/bin/env bash
echo "sudo $*" >> "$STAND_IN_STATE/calls"
exec "$@"
STAND_IN

# An ordinary user, so that the set-up goes through sudo as it would for a newcomer.
cat > "$stand_ins/id" <<'STAND_IN'
#!/usr/bin/env bash
if [ "${1:-}" = "-u" ]; then echo 1000; else exec /usr/bin/id "$@"; fi
STAND_IN

# Records how it was called instead of configuring, for the run whose JUCE is
# a stand-in too; "installs" as much of JUCE as the set-up looks at.
mkdir -p "$work/recording-cmake"
cat > "$work/recording-cmake/cmake" <<'STAND_IN'
#!/usr/bin/env bash
echo "-- cmake chatters on standard output"
printf '%s\n' "$@" >> "$STAND_IN_STATE/cmake-arguments"
if [ "$1" = "--install" ] && [ "$3" = "--prefix" ]; then
    mkdir -p "$4/lib/cmake/JUCE-8.0.6"
    touch "$4/lib/cmake/JUCE-8.0.6/JUCEConfig.cmake"
fi
STAND_IN

chmod +x "$stand_ins"/* "$work/recording-cmake/cmake"

configure_with_stand_ins() {
    local cache="$1" build="$2" path="$stand_ins:$PATH"
    [ "${3:-}" = "recording-cmake" ] && path="$work/recording-cmake:$path"
    PATH="$path" TORVANE_CACHE_DIR="$cache" \
        bash -c "source '$root/scripts/common.sh' && torvane_configure '$build'"
}

echo "-- every package missing, JUCE in the machine's cache: a real configure"
configure_with_stand_ins "$machine_cache" "$work/build" || fail "configuring failed"
grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install" "$STAND_IN_STATE/calls" \
    || fail "the set-up did not install the missing packages through sudo"
configured_juce="$(sed -n 's/^TORVANE_JUCE_DIR:PATH=//p' "$work/build/CMakeCache.txt")"
[ "$configured_juce" = "$machine_cache/juce-8.0.6-install" ] || fail "configured with JUCE in '$configured_juce'"

echo "-- no JUCE in the cache yet: it is downloaded, installed and handed to cmake"
: > "$STAND_IN_STATE/installed"
configure_with_stand_ins "$work/cache" "$work/build-download" recording-cmake || fail "configuring failed"
grep -q "apt-get .* source --download-only juce=" "$STAND_IN_STATE/calls" || fail "the set-up did not download JUCE"
[ -f "$work/cache/juce-8.0.6/CMakeLists.txt" ] || fail "JUCE's source was not unpacked into the cache"
grep -qx -- "--install" "$STAND_IN_STATE/cmake-arguments" || fail "JUCE was not installed"
grep -qx -- "-DTORVANE_JUCE_DIR=$work/cache/juce-8.0.6-install" "$STAND_IN_STATE/cmake-arguments" \
    || fail "cmake was handed: $(cat "$STAND_IN_STATE/cmake-arguments")"

echo "-- second run: nothing to install or download, nothing printed"
rm "$STAND_IN_STATE/calls"
PATH="$work/recording-cmake:$stand_ins:$PATH" TORVANE_CACHE_DIR="$work/cache" "$root/scripts/setup.sh" > "$work/stdout" 2> "$work/stderr" \
    || fail "the second set-up run failed"
[ ! -e "$STAND_IN_STATE/calls" ] || fail "the second run called: $(cat "$STAND_IN_STATE/calls")"
[ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] \
    || fail "the second run printed: $(cat "$work/stdout" "$work/stderr")"

echo "PASS"
