#!/usr/bin/env bash
# Builds the plug-in in Release, installs it to ~/.vst3 and ~/.lv2 and renders
# the built-in demo through the installed VST3 bundle, as a host would play it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_dir="$TORVANE_ROOT/build"
install_dir="$HOME/.vst3"

torvane_configure "$build_dir"
cmake --build "$build_dir" --target Torvane_VST3 Torvane_LV2 torvane-render

bundle="$(find "$build_dir/Torvane_artefacts" -maxdepth 3 -name Torvane.vst3 -type d | head -n 1)"
mkdir -p "$install_dir"
rm -rf "$install_dir/Torvane.vst3"
cp -R "$bundle" "$install_dir/"
echo "Installed $install_dir/Torvane.vst3"

# The factory presets, where VST3 hosts' own preset menus look for them; the
# presets a user saved there from a host stay.
preset_install_dir="$install_dir/presets/Kelmor Audio/Torvane"
mkdir -p "$preset_install_dir"
cp "$build_dir/vst3-presets/Kelmor Audio/Torvane/"*.vstpreset "$preset_install_dir/"
echo "Installed the factory presets in $preset_install_dir"

# The per-user LV2 folder, which every LV2 host on Linux searches.
lv2_install_dir="$HOME/.lv2"
mkdir -p "$lv2_install_dir"
rm -rf "$lv2_install_dir/Torvane.lv2"
cp -R "$build_dir/Torvane_artefacts/Release/LV2/Torvane.lv2" "$lv2_install_dir/"
echo "Installed $lv2_install_dir/Torvane.lv2"

# The demo's input and output land in build/demo/.
demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"
(cd "$demo_dir" && "$build_dir/tools/render/torvane-render" --plugin "$install_dir/Torvane.vst3")
