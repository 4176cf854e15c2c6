#!/usr/bin/env bash
# Checks the LV2 bundle's Turtle files against the LV2 schemas that Debian's
# lv2-dev installs, and that the build's completion step did its work.
# Usage: check_turtle.sh BUNDLE COMPLETE_TURTLE_SCRIPT PLUGIN_URI
set -euo pipefail

bundle="$1"
complete_script="$2"
plugin_uri="$3"
schemas="/usr/lib/lv2"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

report="$(sord_validate $(find "$schemas" -name '*.ttl') "$bundle"/*.ttl 2>&1 || true)"
findings="$(echo "$report" | awk '
    /^error:|^warning:/ { if (entry != "") print entry; entry = $0; next }
    /^Found/            { if (entry != "") print entry; entry = ""; next }
    NF                  { gsub(/^[ \t]+/, ""); entry = entry "|<" $0 ">" }
    END                 { if (entry != "") print entry }')"
echo "sord_validate: $(echo "$report" | grep '^Found' || echo 'no summary')"
[ -z "$(echo "$findings" | grep .)" ] || fail "sord_validate's findings:"$'\n'"$findings"

# What the completion step adds beyond the schemas.
grep -q 'a lv2:Plugin , lv2:LimiterPlugin , doap:Project' "$bundle/dsp.ttl" || fail "dsp.ttl lacks the limiter class"
! grep -q 'foaf:mbox <>' "$bundle/dsp.ttl" || fail "dsp.ttl still gives the Turtle file as the vendor's mailbox"
grep -q -Pzo 'lv2:optionalFeature\n\t\tui:resize ,' "$bundle/ui.ttl" || fail "ui.ttl does not offer a resizable editor"
! grep -q ':Program>' "$bundle/manifest.ttl" || fail "manifest.ttl lists a program preset, which changes nothing"
[ "$(grep -c 'a lv2:InputPort , lv2:ControlPort' "$bundle/dsp.ttl")" -eq 13 ] ||
    fail "dsp.ttl does not declare the eleven parameters as control ports beside free-wheeling and enabled"
[ "$(grep -c 'units:unit units:\(db\|pc\)' "$bundle/dsp.ttl")" -eq 8 ] || fail "dsp.ttl lacks the parameters' units"

# The completion step leaves a completed bundle as it is.
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp "$bundle"/*.ttl "$copy/"
cmake -DBUNDLE="$copy" -DPLUGIN_URI="$plugin_uri" -DPLUGIN_CLASS=lv2:LimiterPlugin -P "$complete_script"
for ttl in "$bundle"/*.ttl; do
    cmp -s "$ttl" "$copy/$(basename "$ttl")" || fail "a second completion changed $(basename "$ttl")"
done

[ "$failures" -eq 0 ] && echo "Turtle check passed"
exit "$failures"
