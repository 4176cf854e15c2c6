#!/usr/bin/env bash
# Makes the release files in build/dist/ (or BUILD_DIR/dist/):
#   Torvane-<version>-linux-x86_64.tar.gz  both bundles, torvane-render, its
#       manual page, README.md, LICENSE, THIRD_PARTY.md and install.sh
#   torvane_<version>_amd64.deb            made by CPack from the build's install rules
# Usage: scripts/package.sh [BUILD_DIR]
# A build folder that has not built the plug-in yet gets scripts/build.sh first.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir="$(realpath -m "${1:-$TORVANE_ROOT/build}")"
dist_dir="$build_dir/dist"

if [ "$build_dir" = "$TORVANE_ROOT/build" ] && [ ! -x "$build_dir/tools/render/torvane-render" ]; then
    "$TORVANE_ROOT/scripts/build.sh"
fi

# Brings what the packages hold up to date, and the version they carry with it.
torvane_configure "$build_dir"
cmake --build "$build_dir" --target Torvane_VST3 Torvane_LV2 torvane-render torvane-package-docs >&2
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"

rm -rf "$dist_dir"
mkdir -p "$dist_dir"
work="$(mktemp -d "$build_dir/package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The Debian package: CPack installs into its own tree under /usr, strips,
# and asks dpkg-shlibdeps for the dependencies.
cpack --config "$build_dir/CPackConfig.cmake" -B "$work/deb" >&2
mv "$work/deb/torvane_${version}_amd64.deb" "$dist_dir/"

# The archive holds the same installed files, laid out flat beside install.sh.
stage="$work/install"
cmake --install "$build_dir" --prefix "$stage" --strip >/dev/null
name="Torvane-$version-linux-x86_64"
top="$work/$name"
mkdir -p "$top"
mv "$stage/lib/vst3/Torvane.vst3" "$stage/lib/lv2/Torvane.lv2" "$stage/bin/torvane-render" \
    "$stage/share/man/man1/torvane-render.1.gz" "$top/"
mkdir -p "$top/vst3-presets"
mv "$stage/share/vst3/presets/Kelmor Audio/Torvane" "$top/vst3-presets/"
cp "$TORVANE_ROOT/README.md" "$TORVANE_ROOT/LICENSE" "$TORVANE_ROOT/THIRD_PARTY.md" \
    "$build_dir/packaging/install.sh" "$top/"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner -cf - "$name" | gzip -9n >"$dist_dir/$name.tar.gz"

echo "Packaged Torvane $version:"
echo "  $dist_dir/$name.tar.gz"
echo "  $dist_dir/torvane_${version}_amd64.deb"
