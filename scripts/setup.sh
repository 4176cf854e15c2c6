#!/usr/bin/env bash
# Installs everything the build and the tests need, then fetches and unpacks
# JUCE 8.0.6 (Debian's source package) into a cache outside the clone and
# installs it there with its juceaide helper built once for every build folder.
# Every step is skipped when already done, so a second run takes seconds.
#
# Nothing this script prints is output: apt, dpkg and the rest chatter on a
# first run, so all of it goes to standard error. Callers find JUCE at its
# fixed place in the cache (common.sh), never by reading what this printed.
set -euo pipefail
exec >&2
source "$(dirname "$0")/common.sh"

JUCE_PACKAGE_VERSION="8.0.6+ds-2"
JUCE_SUITE="trixie"
CACHE_DIR="$TORVANE_CACHE_DIR"
JUCE_DIR="$TORVANE_JUCE_SOURCE_DIR"
JUCE_INSTALL_DIR="$TORVANE_JUCE_DIR"
JUCE_INSTALLED_MARK="$JUCE_INSTALL_DIR/.installed"
JUCE_PATCHES=("$TORVANE_ROOT/tools/lv2/juce-lv2-control-ports.patch"
              "$TORVANE_ROOT/tools/juce/juce-linux-idle-vblank.patch"
              "$TORVANE_ROOT/tools/juce/juce-linux-queued-events.patch"
              "$TORVANE_ROOT/tools/juce/juce-vst3-deferred-restart.patch"
              "$TORVANE_ROOT/tools/juce/juce-timer-stop-from-any-thread.patch"
              "$TORVANE_ROOT/tools/lv2/juce-lv2-every-host.patch")

PACKAGES=(
    cmake ninja-build ccache g++ pkg-config dpkg-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libpng-dev libjpeg-dev zlib1g-dev libebur128-dev libsndfile1-dev
    libgtest-dev xvfb xauth openbox
    clang libclang-rt-14-dev lld clang-format-19
    jalv jackd2 lv2-dev liblilv-dev sordi ardour patch
    file lintian man-db python3 x11-utils audacity wmctrl
)

current_step="start"
trap 'echo "setup.sh: step \"$current_step\" failed" >&2' ERR

step() { current_step="$1"; echo "setup.sh: $1" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    step "installing packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The archive address comes from this machine's own apt configuration, so the
# script works behind whatever mirror the machine is set up for.
debian_archive_uri() {
    local uri=""
    if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
        uri=$(awk '
            /^[[:space:]]*$/ { if (uri != "" && suites ~ /(^| )[a-z]+( |$)/ && uri !~ /security/) { print uri; exit } uri=""; suites=""; next }
            /^URIs:/   { uri=$2 }
            /^Suites:/ { $1=""; suites=$0 }
            END        { if (uri != "" && uri !~ /security/) print uri }
        ' /etc/apt/sources.list.d/*.sources | head -n 1)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 ~ /^deb(-src)?$/ && $0 !~ /security/ {
                   for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { echo "setup.sh: no Debian archive address found in /etc/apt" >&2; return 1; }
    echo "$uri"
}

fetch_juce() {
    [ -f "$JUCE_DIR/CMakeLists.txt" ] && return 0

    step "reading the Debian archive address from /etc/apt"
    local uri
    uri=$(debian_archive_uri)

    local work
    work=$(mktemp -d "$CACHE_DIR/juce-download.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sourceparts"
    echo "deb-src $uri $JUCE_SUITE main" > "$work/sources.list"

    local apt_options=(
        -o "Dir::Etc::sourcelist=$work/sources.list"
        -o "Dir::Etc::sourceparts=$work/sourceparts"
        -o "Dir::State::Lists=$work/lists"
        -o "Dir::Cache=$work/cache"
        -o "APT::Sandbox::User=root"
    )

    step "downloading the $JUCE_SUITE source index"
    apt-get "${apt_options[@]}" update -q

    step "downloading juce=$JUCE_PACKAGE_VERSION"
    (cd "$work" && apt-get "${apt_options[@]}" source --download-only "juce=$JUCE_PACKAGE_VERSION")

    step "unpacking and verifying juce_$JUCE_PACKAGE_VERSION.dsc"
    (cd "$work" && dpkg-source -x "juce_${JUCE_PACKAGE_VERSION}.dsc" unpacked >/dev/null)

    step "moving JUCE into $JUCE_DIR"
    rm -rf "$JUCE_DIR"
    mv "$work/unpacked" "$JUCE_DIR"
    rm -rf "$work"
    trap - EXIT
}

# Our patches to JUCE's sources (each says what it changes and why), applied in
# order to the unpacked source before it is installed, and to the installed
# modules. A stamp records the set applied; when the set changes (a patch
# added), whatever of ours is there comes off, the latest first since a later
# patch may change lines an earlier one wrote, and the whole set goes on
# again. A patch once published is never edited: a change is a new patch.
patch_juce_modules() {
    local modules_root="$1" stamp="$1/.torvane-patches" wanted i juce_patch
    [ -d "$modules_root/modules" ] || return 0
    wanted="$(cat "${JUCE_PATCHES[@]}" | sha256sum | cut -d' ' -f1)"
    [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ] && return 0

    for ((i = ${#JUCE_PATCHES[@]} - 1; i >= 0; i--)); do
        if patch -p1 -R --dry-run -s -f -d "$modules_root" <"${JUCE_PATCHES[i]}" >/dev/null 2>&1; then
            patch -p1 -R -s -f -d "$modules_root" <"${JUCE_PATCHES[i]}"
        fi
    done
    for juce_patch in "${JUCE_PATCHES[@]}"; do
        step "applying $(basename "$juce_patch") to $modules_root"
        patch -p1 -N -s -d "$modules_root" <"$juce_patch"
    done
    echo "$wanted" >"$stamp"
}

install_juce() {
    [ -f "$JUCE_INSTALLED_MARK" ] && return 0

    step "building juceaide and installing JUCE into $JUCE_INSTALL_DIR"
    local build
    build=$(mktemp -d "$CACHE_DIR/juce-build.XXXXXX")
    trap 'rm -rf "$build"' EXIT
    rm -rf "$JUCE_INSTALL_DIR"

    cmake -S "$JUCE_DIR" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$JUCE_INSTALL_DIR" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    cmake --build "$build"
    cmake --install "$build" --prefix "$JUCE_INSTALL_DIR"

    # Debian's package writes its own module folder, /usr/share/juce/modules,
    # into the installed CMake config; these modules are installed beside it.
    sed -i "s#/usr/share/juce/modules#$JUCE_INSTALL_DIR/include/JUCE-8.0.6/modules#g" \
        "$JUCE_INSTALL_DIR/lib/cmake/JUCE-8.0.6/JUCEConfig.cmake"

    rm -rf "$build"
    trap - EXIT
    touch "$JUCE_INSTALLED_MARK"
}

install_packages
mkdir -p "$CACHE_DIR"
fetch_juce
patch_juce_modules "$JUCE_DIR"
install_juce
patch_juce_modules "$JUCE_INSTALL_DIR/include/JUCE-8.0.6"
