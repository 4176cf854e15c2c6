#!/usr/bin/env bash
# Builds the plug-in in Release, installs it to ~/.vst3 and shows it loading
# in a VST3 host.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir="$TORVANE_ROOT/build"
install_dir="$HOME/.vst3"

torvane_configure "$build_dir"
cmake --build "$build_dir" --target Torvane_VST3 torvane-inspect

bundle="$(find "$build_dir/Torvane_artefacts" -maxdepth 3 -name Torvane.vst3 -type d | head -n 1)"
mkdir -p "$install_dir"
rm -rf "$install_dir/Torvane.vst3"
cp -R "$bundle" "$install_dir/"
echo "Installed $install_dir/Torvane.vst3"

torvane_with_display "$build_dir/tools/torvane-inspect" "$install_dir/Torvane.vst3"
