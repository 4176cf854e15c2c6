#!/usr/bin/env bash
# The release files as users get them. scripts/package.sh makes them from this
# build; then the Debian package, unpacked, holds every file in its place,
# passes lintian, and its tool and bundles render what the build's render,
# sample for sample; the archive's install.sh installs per user and
# system-wide, says when it is already installed, removes every file it
# installed and nothing else, and refuses a machine it was not built for.
# Every place the version shows agrees with the project's.
# Usage: check_packages.sh BUILD_DIR
set -euo pipefail

build_dir="$(realpath "$1")"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
check() {
    local what="$1"; shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
contains() { grep -qF -- "$2" <<<"$1"; }

# Runs the tool as users run it: by its bare name through PATH, from a folder
# of its own, with this build folder hidden under an empty one, so that a tool
# that looked for its plug-in in the build cannot find it there.
hide_build() {
    local namespace=(unshare --mount)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount)
    "${namespace[@]}" -- bash -c 'mount -t tmpfs tmpfs "$1" && shift && "$@"' _ "$build_dir" "$@"
}
run_by_name() {
    local bin_dir="$1" folder="$2"; shift 2
    mkdir -p "$folder"
    (cd "$folder" && hide_build env PATH="$bin_dir:$PATH" torvane-render "$@")
}
# A render of the demo by the tool run by name: it must name the bundle it
# found and leave its output file.
check_renders_by_name() {
    local bin_dir="$1" bundle="$2" folder="$work/elsewhere-$RANDOM"
    local version_text summary
    version_text="$(run_by_name "$bin_dir" "$folder" --version)"
    check "run by name, torvane-render finds $bundle" contains "$version_text" "($bundle)"
    summary="$(run_by_name "$bin_dir" "$folder" 2>&1)" || true
    check "run by name from another folder, torvane-render renders through $bundle" \
        contains "$summary" "($bundle)"
    check "the render by name left its output" test -s "$folder/torvane-demo-torvane.wav"
}

# Made with the environment the test runs in, which knows where JUCE's cache is.
"$source_dir/scripts/package.sh" "$build_dir" >/dev/null 2>"$work/package.log" || { cat "$work/package.log"; exit 1; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
IFS=. read -r _ minor micro <<<"$version"
deb="$build_dir/dist/torvane_${version}_amd64.deb"
archive="$build_dir/dist/Torvane-$version-linux-x86_64.tar.gz"
check "both release files made" test -f "$deb" -a -f "$archive"
check "README names the Debian package" grep -qF -e "$(basename "$deb")" "$source_dir/README.md"
check "README names the archive" grep -qF -e "$(basename "$archive")" "$source_dir/README.md"

# From here on the test is a user with a home of its own.
export HOME="$work/home"
mkdir -p "$HOME"

echo "== the Debian package"
root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/torvane-render \
    usr/lib/vst3/Torvane.vst3/Contents/x86_64-linux/Torvane.so usr/lib/vst3/Torvane.vst3/Contents/Resources/moduleinfo.json \
    usr/lib/lv2/Torvane.lv2/libTorvane.so usr/lib/lv2/Torvane.lv2/manifest.ttl usr/lib/lv2/Torvane.lv2/dsp.ttl \
    usr/lib/lv2/Torvane.lv2/ui.ttl usr/lib/lv2/Torvane.lv2/presets.ttl usr/share/man/man1/torvane-render.1.gz \
    "usr/share/vst3/presets/Kelmor Audio/Torvane/Clipper Glue.vstpreset" \
    usr/share/doc/torvane/copyright usr/share/doc/torvane/changelog.gz usr/share/doc/torvane/README.md \
    usr/share/doc/torvane/LICENSE usr/share/doc/torvane/THIRD_PARTY.md; do
    check "the package has /$file" test -f "$root/$file"
done

info="$(dpkg-deb -I "$deb")"
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
check "the package is version $version" contains "$info" " Version: $version"
for library in libsndfile1 libebur128-1; do
    check "dpkg-shlibdeps found $library" contains ", $depends," ", $library "
done

lintian_output="$(lintian "$deb" 2>&1)" && lintian_status=0 || lintian_status=$?
[ -z "$lintian_output" ] || echo "$lintian_output"
check "lintian reports no error" test "$lintian_status" -eq 0

echo "== versions"
tool_version="$("$root/usr/bin/torvane-render" --version)"
echo "$tool_version"
check "torvane-render --version names the version" contains "$tool_version" "torvane-render $version"
check "the packaged tool renders through the packaged VST3 bundle" \
    contains "$tool_version" "Torvane $version by Kelmor Audio ($root/usr/lib/vst3/Torvane.vst3)"
check "the VST3 bundle reports the version" \
    grep -qF "\"Version\": \"$version\"" "$root/usr/lib/vst3/Torvane.vst3/Contents/Resources/moduleinfo.json"
check "the LV2 bundle's minor version is the version's" \
    grep -qF $'\tlv2:minorVersion '"$minor ;" "$root/usr/lib/lv2/Torvane.lv2/dsp.ttl"
check "the LV2 bundle's micro version is the version's" \
    grep -qF $'\tlv2:microVersion '"$micro ;" "$root/usr/lib/lv2/Torvane.lv2/dsp.ttl"

page="$root/usr/share/man/man1/torvane-render.1.gz"
man_warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
check "man -l reads the manual page without a warning" test -z "$man_warnings"
check "the manual page shows the exit status" contains "$(MANWIDTH=80 man -l "$page" 2>/dev/null)" "EXIT STATUS"

echo "== the packaged tool run by name"
check_renders_by_name "$root/usr/bin" "$root/usr/lib/vst3/Torvane.vst3"

echo "== the packaged bundles render what the build's render"
cd "$work"
"$build_dir/tools/render/torvane-render" >/dev/null
for format in vst3 lv2; do
    built_bundle="$(find "$build_dir/Torvane_artefacts" -maxdepth 3 -name "Torvane.$format" | head -n 1)"
    "$build_dir/tools/render/torvane-render" --plugin "$built_bundle" --bits 32 torvane-demo.wav "built-$format.wav" >/dev/null
    summary="$("$root/usr/bin/torvane-render" --plugin "$root/usr/lib/${format}/Torvane.$format" --bits 32 \
        torvane-demo.wav "packaged-$format.wav")"
    check "the packaged $format bundle rendered" contains "$summary" "($root/usr/lib/${format}/Torvane.$format)"
    check "the packaged $format bundle renders the same samples" cmp -s "built-$format.wav" "packaged-$format.wav"
done

echo "== the archive's install.sh"
tar -C "$work" -xzf "$archive"
unpacked="$work/Torvane-$version-linux-x86_64"
for file in Torvane.vst3 Torvane.lv2 torvane-render torvane-render.1.gz README.md LICENSE THIRD_PARTY.md install.sh \
    "vst3-presets/Torvane/Clipper Glue.vstpreset"; do
    check "the archive has $file" test -e "$unpacked/$file"
done

# A preset, a preset saved from a VST3 host beside the factory ones, and
# another program of the user's, which no install or uninstall may touch.
preset="$HOME/.config/KelmorAudio/Torvane/version_1.0.0/Presets/Mine.xml"
host_preset="$HOME/.vst3/presets/Kelmor Audio/Torvane/Mine.vstpreset"
mkdir -p "$(dirname "$preset")" "$(dirname "$host_preset")" "$HOME/.local/bin"
echo "<PARAMETERS/>" >"$preset"
echo "VST3" >"$host_preset"
echo "#!/bin/sh" >"$HOME/.local/bin/other-tool"
before="$(cd "$HOME" && find . | sort)"

first="$("$unpacked/install.sh")"
echo "$first"
for installed in .vst3/Torvane.vst3/Contents/x86_64-linux/Torvane.so .lv2/Torvane.lv2/manifest.ttl \
    .local/bin/torvane-render .local/share/man/man1/torvane-render.1.gz \
    ".vst3/presets/Kelmor Audio/Torvane/Clipper Glue.vstpreset"; do
    check "install.sh installed ~/$installed" test -f "$HOME/$installed"
done
check "the installed tool renders through the installed VST3 bundle" \
    contains "$("$HOME/.local/bin/torvane-render" --version)" "($HOME/.vst3/Torvane.vst3)"
check_renders_by_name "$HOME/.local/bin" "$HOME/.vst3/Torvane.vst3"
second="$("$unpacked/install.sh")"
check "a second install says it is already installed" contains "$second" "already installed"
"$unpacked/install.sh" --uninstall
check "--uninstall leaves the home as it was, presets and all" test "$(cd "$HOME" && find . | sort)" = "$before"

# DESTDIR stands in for the root that --system installs under.
system_root="$work/system"
mkdir -p "$system_root"
DESTDIR="$system_root" "$unpacked/install.sh" --system >/dev/null
check "install.sh --system installed under /usr/local" \
    test -f "$system_root/usr/local/lib/vst3/Torvane.vst3/Contents/x86_64-linux/Torvane.so" \
    -a -f "$system_root/usr/local/lib/lv2/Torvane.lv2/libTorvane.so" -a -x "$system_root/usr/local/bin/torvane-render" \
    -a -f "$system_root/usr/local/share/man/man1/torvane-render.1.gz" \
    -a -f "$system_root/usr/local/share/vst3/presets/Kelmor Audio/Torvane/Clipper Glue.vstpreset"
DESTDIR="$system_root" "$unpacked/install.sh" --system --uninstall >/dev/null
check "install.sh --system --uninstall leaves nothing behind" test -z "$(find "$system_root" -mindepth 1)"

# Another machine, as uname reports it.
mkdir -p "$work/other-machine"
printf '#!/bin/sh\ncase "$1" in -s) echo Darwin ;; -m) echo arm64 ;; esac\n' >"$work/other-machine/uname"
chmod +x "$work/other-machine/uname"
refusal="$(PATH="$work/other-machine:$PATH" "$unpacked/install.sh" 2>&1)" && refused=0 || refused=1
echo "$refusal"
check "install.sh refuses another machine, saying why" test "$refused" -eq 1
check "the refusal names the machine" contains "$refusal" "this machine is Darwin on arm64"
check "the refusal installed nothing" test "$(cd "$HOME" && find . | sort)" = "$before"

echo "$failures failed"
[ "$failures" -eq 0 ]
