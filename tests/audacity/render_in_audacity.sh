#!/usr/bin/env bash
# Applies the LV2 bundle in Audacity 3.2 (Debian's `audacity`) as a user does,
# and checks that Audacity's result is torvane-render's for the same file.
#
# A user installs the bundle into ~/.lv2, starts Audacity once (it finds the
# new plug-in and records its verdict in pluginregistry.cfg), enables the
# mod-script-pipe module in Preferences > Modules and restarts. This script
# does the same on a fresh HOME, then drives Audacity through its scripting
# pipe: it imports a loud stereo file, applies Torvane at its defaults and with
# a factory preset chosen through the pipe, and exports each result as 32-bit
# float WAV. torvane-render renders the same file through the same installed
# bundle; both must have the same frames, line up (best cross-correlation at
# lag 0) and agree within 1e-5 (see TOLERANCE below).
#
# Usage: render_in_audacity.sh BUNDLE PLUGIN_URI RENDER_TOOL
#
# Runs on $DISPLAY (scripts/common.sh's torvane_with_display sets one up for
# the tests); without one it starts its own under xvfb-run. A window manager
# (openbox) is started on the display when none runs there. Audacity gets a
# /tmp of its own (a mount namespace) because its pipe's name is fixed,
# /tmp/audacity_script_pipe.{to,from}.<uid>: another Audacity of the same
# user, or one that died and left its pipe behind, would otherwise answer.
#
# Environment: TORVANE_AUDACITY_KEEP=1 keeps the work folder (logs, files).
# Exit codes: 0 passed, 1 a step failed (the message names it), 2 bad usage.
# Needs: audacity, xvfb, xauth, openbox, wmctrl, x11-utils, python3.
set -euo pipefail

prog="render_in_audacity"
here="$(cd "$(dirname "$0")" && pwd -P)"
self="$here/$(basename "$0")"
pipe_py="$here/audacity_pipe.py"

# Same binary, same float input, the same settings: the two hosts may differ
# only in the order of float operations (Audacity's block sizes against the
# tool's 512), which would show around 1e-7; so far every sample has been the
# same. 1e-5 (-100 dBFS) leaves room for that and is far below what a changed
# setting, a lost or repeated block or a one-sample shift of this signal
# makes (0.01 and more).
TOLERANCE=1e-5
# The factory preset applied in the second run: nearly every setting away
# from its default, the Hard curve and part dry, which a new instance must
# play from its first sample rather than ramp to from the defaults. It keeps
# the default 4x oversampling: Audacity 3.2 compensates the latency it reads
# from the instance it made when it loaded the effect, at the defaults, and
# never runs again, so a setting with another latency comes out late or
# early by the difference in Audacity (README, "Using it in a DAW").
PRESET="Clipper Glue"
START_TIMEOUT=60      # Audacity's first start scans every LV2 plug-in
COMMAND_TIMEOUT=40    # any one pipe command, the effect included
QUIT_TIMEOUT=20

die_usage() { echo "$prog: $*" >&2; exit 2; }

# ---------------------------------------------------------------------------
# Stage 0: arguments, a display, a private /tmp. Each stage runs this script
# again inside what it set up.
# ---------------------------------------------------------------------------
if [ "${1:-}" != "--inner" ]; then
    [ $# -eq 3 ] || die_usage "usage: $prog BUNDLE PLUGIN_URI RENDER_TOOL"
    [ -f "$1/manifest.ttl" ] || die_usage "no LV2 bundle at $1 (no manifest.ttl)"
    [ -x "$3" ] || die_usage "no render tool at $3"
    for tool in audacity python3 wmctrl xprop; do
        command -v "$tool" >/dev/null 2>&1 || die_usage "missing $tool (scripts/setup.sh installs it)"
    done
    if [ -z "${DISPLAY:-}" ]; then
        command -v xvfb-run >/dev/null 2>&1 || die_usage "no DISPLAY and no xvfb-run"
        # From a random number up: other runs' xvfb-run -a start at 99, and
        # one in another /tmp does not see their lock files.
        exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1600x1000x24" "$BASH" "$self" "$@"
    fi

    bundle="$(cd "$1" && pwd -P)"
    render_tool="$(realpath "$3")"
    work="$(mktemp -d -t torvane-audacity.XXXXXX)"
    status=0
    # Root gets a mount namespace as it is; anyone else through a user
    # namespace of their own, as tests/package does.
    namespace=(unshare --mount)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount)
    # A fresh tmpfs on /tmp, with this run's folders bound back into it from
    # the shared /tmp (opened before it is covered): the work folder, the X
    # server's sockets and xvfb-run's Xauthority. mount would resolve
    # /proc/self/fd/N to its name, now covered, without --no-canonicalize.
    # shellcheck disable=SC2016
    private_tmp='
        set -e
        script="$1" args="$2"
        shift 2
        exec {shared}</tmp
        mount -t tmpfs -o mode=1777,size=256m torvane-audacity-tmp /tmp
        for dir in "$@"; do
            case "$dir" in
                /tmp/?*) mkdir -p "$dir"
                         mount --no-canonicalize --bind "/proc/self/fd/$shared/${dir#/tmp/}" "$dir";;
            esac
        done
        exec {shared}<&-
        exec "$BASH" "$script" --inner "$args"'
    keep=("$work")
    # A checkout, bundle or render tool under /tmp must stay reachable too:
    # this script runs again from there.
    for path in "$self" "$bundle" "$render_tool"; do
        case "$path" in
            /tmp/?*/*) top="${path#/tmp/}" && keep+=("/tmp/${top%%/*}") ;;
        esac
    done
    [ -d /tmp/.X11-unix ] && keep+=(/tmp/.X11-unix)
    [ -n "${XAUTHORITY:-}" ] && keep+=("$(dirname "$XAUTHORITY")")
    printf '%s\n' "$bundle" "$2" "$render_tool" "$work" >"$work/args"
    if "${namespace[@]}" -- true 2>/dev/null; then
        "${namespace[@]}" -- "$BASH" -c "$private_tmp" private-tmp "$self" "$work/args" "${keep[@]}" || status=$?
    else
        echo "[$prog] note: no mount namespace here (unshare failed): Audacity shares /tmp" >&2
        "$BASH" "$self" --inner "$work/args" || status=$?
    fi
    if [ "$status" -eq 0 ] && [ "${TORVANE_AUDACITY_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "[$prog] logs and files kept in $work" >&2
    fi
    exit "$status"
fi

# ---------------------------------------------------------------------------
# Stage 1: on the display, with /tmp to ourselves.
# ---------------------------------------------------------------------------
{ read -r bundle; read -r plugin_uri; read -r render_tool; read -r work; } <"$2"

T0=${EPOCHREALTIME/./}
ts() { local d=$(( ${EPOCHREALTIME/./} - T0 )); printf '%3d.%01ds' $((d / 1000000)) $((d % 1000000 / 100000)); }
log() { echo "[$prog $(ts)] $*" >&2; }

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
# Audacity searches LV2's standard folders, as for any user.
unset LV2_PATH
config_dir="$XDG_CONFIG_HOME/audacity"
config="$config_dir/audacity.cfg"
registry="$config_dir/pluginregistry.cfg"
installed="$HOME/.lv2/Torvane.lv2"
uid="$(id -u)"
pipe_to="/tmp/audacity_script_pipe.to.$uid"

audacity_pid=""
openbox_pid=""
start_count=0
alive() { [ -n "$audacity_pid" ] && kill -0 "$audacity_pid" 2>/dev/null; }
windows() { wmctrl -l 2>/dev/null | cut -d' ' -f5- || true; }

cleanup() {
    if alive; then
        log "stopping Audacity (pid $audacity_pid)"
        kill -TERM "$audacity_pid" 2>/dev/null || true
        for _ in $(seq 20); do alive || break; sleep 0.25; done
        alive && kill -KILL "$audacity_pid" 2>/dev/null
        wait "$audacity_pid" 2>/dev/null || true
    fi
    if [ -n "$openbox_pid" ]; then
        kill "$openbox_pid" 2>/dev/null || true
        wait "$openbox_pid" 2>/dev/null || true
    fi
}
trap 'status=$?; cleanup; log "total $(ts): $([ "$status" -eq 0 ] && echo PASSED || echo FAILED)"; exit $status' EXIT
trap 'log "interrupted"; exit 1' INT TERM HUP

audacity_log() { echo "$work/audacity-$start_count.log"; }
fail() {
    log "FAILED: $*"
    local open
    open="$(windows | tr '\n' '|')"
    [ -n "$open" ] && log "windows open: $open"
    if command -v import >/dev/null 2>&1 && import -window root "$work/failure.png" 2>/dev/null; then
        log "screenshot: $work/failure.png"
    fi
    local record
    if [ -f "$registry" ] && record="$(python3 "$pipe_py" plugin-entry "$registry" "$plugin_uri")"; then
        log "Audacity's registry has the plug-in as (name, Valid, Enabled): $(tr '\t' ' ' <<<"$record")"
    fi
    local said line
    said="$( [ "$start_count" -eq 0 ] || grep -v -e 'Gdk-CRITICAL' -e '^$' "$(audacity_log)" | tail -n 15 || true)"
    if [ -n "$said" ]; then
        log "Audacity said (last lines of $(audacity_log), its GTK warnings left out):"
        while IFS= read -r line; do echo "    audacity: $line"; done <<<"$said" >&2
    fi
    exit 1
}

# The display, and a window manager on it unless one runs: Audacity's dialogs
# need one to be placed and closed, and wmctrl, which lists and closes the
# windows here, asks it. openbox has been seen failing to open a display that
# had just come up on a busy machine, so it gets three tries.
deadline=$(( $(date +%s) + 15 ))
until xprop -root >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "cannot open the display $DISPLAY (XAUTHORITY=${XAUTHORITY:-unset})"
    sleep 0.2
done
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! wm_running; then
    for try in 1 2 3; do
        openbox --sm-disable >>"$work/openbox.log" 2>&1 &
        openbox_pid=$!
        for _ in $(seq 50); do
            wm_running && break 2
            kill -0 "$openbox_pid" 2>/dev/null || break
            sleep 0.1
        done
        log "openbox did not come up on $DISPLAY (try $try): $(tail -n 1 "$work/openbox.log")"
        kill "$openbox_pid" 2>/dev/null || true
        wait "$openbox_pid" 2>/dev/null || true
        openbox_pid=""
        sleep 1
    done
    wm_running || fail "no window manager on $DISPLAY: openbox failed three times ($work/openbox.log)"
fi
# Windows already there (other programs on a shared display) are not Audacity's.
windows >"$work/windows-before"
[ ! -e "$pipe_to" ] || fail "$pipe_to exists before Audacity starts: another Audacity serves it (or left it)"

# Another bundle with the same URI in a system folder would be loaded in place
# of the one under test.
for dir in /usr/lib/lv2 /usr/local/lib/lv2 /usr/lib/x86_64-linux-gnu/lv2; do
    if [ -d "$dir" ] && grep -rqsF --include='*.ttl' "<$plugin_uri>" "$dir"; then
        fail "$dir holds another bundle of $plugin_uri; Audacity might load it instead of $bundle"
    fi
done

log "work folder $work, display $DISPLAY, bundle $bundle"
mkdir -p "$HOME/.lv2" "$config_dir" "$work/audacity-temp"
cp -R "$bundle" "$installed"

# ---------------------------------------------------------------------------
# The input and the reference render. The tool gets a HOME of its own: it
# refuses an LV2 bundle that the user's ~/.lv2 would shadow.
# ---------------------------------------------------------------------------
python3 "$pipe_py" make-input "$work/input.wav" || fail "could not write the input file"
render() {
    local out="$1"; shift
    HOME="$work/render-home" "$render_tool" --plugin "$installed" --bits 32 "$@" "$work/input.wav" "$out" \
        >"$out.log" 2>&1 || { cat "$out.log" >&2; fail "torvane-render $* failed"; }
}
mkdir -p "$work/render-home"
render "$work/render-default.wav"
render "$work/render-preset.wav" --factory "$PRESET"
log "torvane-render rendered the input at the defaults and with \"$PRESET\"; it reports:"
for run in default preset; do
    sed -n "s/^  latency */    $run: latency /p" "$work/render-$run.wav.log" >&2
done

# ---------------------------------------------------------------------------
# Audacity's lifecycle.
# ---------------------------------------------------------------------------
start_audacity() {
    start_count=$((start_count + 1))
    log "starting Audacity (start $start_count)"
    audacity >"$(audacity_log)" 2>&1 </dev/null &
    audacity_pid=$!
}

# Waits for the project window, and fails on a window that blocks it (an
# error message, a dialog about plug-ins).
wait_for_main_window() {
    local deadline=$(( $(date +%s) + START_TIMEOUT )) others
    while :; do
        alive || fail "Audacity exited during start $start_count"
        wm_running || fail "the window manager on $DISPLAY is gone"
        if windows | grep -qx 'Audacity'; then
            # Settle: a dialog shown at start comes up right after the window.
            sleep 1
            others="$(windows | grep -vxF -e 'Audacity' -e 'Welcome to Audacity!' -f "$work/windows-before" || true)"
            [ -z "$others" ] || { check_verdict; fail "Audacity shows a dialog at start $start_count: $(tr '\n' '|' <<<"$others")"; }
            return 0
        fi
        [ "$(date +%s)" -lt "$deadline" ] || fail "no Audacity window ${START_TIMEOUT}s into start $start_count"
        sleep 0.2
    done
}

# Audacity's verdict on the plug-in, once its registry records one; a
# rejected plug-in also brings up its "New Plugins" dialog ("Incompatible
# plugin(s) found").
check_verdict() {
    local entry
    entry="$(python3 "$pipe_py" plugin-entry "$registry" "$plugin_uri" 2>/dev/null)" || return 1
    IFS=$'\t' read -r plugin_name plugin_valid plugin_enabled <<<"$entry"
    [ "$plugin_valid" = 1 ] || fail "Audacity's plug-in check rejected $plugin_uri (Valid=$plugin_valid in pluginregistry.cfg): Audacity lists it as incompatible and disables it"
    [ "$plugin_enabled" = 1 ] || fail "Audacity has $plugin_uri disabled (Enabled=$plugin_enabled in pluginregistry.cfg)"
}

# Quits as a user does, closing the windows; Audacity asks nothing while the
# project is empty.
close_audacity() {
    log "closing Audacity's windows"
    windows | grep -qx 'Welcome to Audacity!' && wmctrl -F -c 'Welcome to Audacity!'
    wmctrl -F -c 'Audacity' || true
    wait_for_exit
}

wait_for_exit() {
    local deadline=$(( $(date +%s) + QUIT_TIMEOUT )) rc=0
    while alive; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "Audacity still runs ${QUIT_TIMEOUT}s after it was asked to quit"
        sleep 0.2
    done
    wait "$audacity_pid" || rc=$?
    audacity_pid=""
    [ "$rc" -lt 128 ] || fail "Audacity crashed while quitting (signal $((rc - 128)))"
    log "Audacity quit (exit code $rc)"
}

# ---------------------------------------------------------------------------
# First start, as a new user: Audacity writes its settings and checks the
# plug-ins it finds, ours among them. Its temporary folder is set as in
# Preferences > Directories, so that this run's unsaved projects stay here.
# ---------------------------------------------------------------------------
printf '[Directories]\nTempDir=%s\n' "$work/audacity-temp" >"$config"
start_audacity
wait_for_main_window
deadline=$(( $(date +%s) + START_TIMEOUT ))
until check_verdict; do
    alive || fail "Audacity exited before it recorded the plug-in"
    [ "$(date +%s)" -lt "$deadline" ] || fail "Audacity's registry ($registry) has no entry for $plugin_uri: Audacity did not find the bundle in ~/.lv2"
    sleep 0.5
done
log "Audacity's registry: \"$plugin_name\" Valid=$plugin_valid Enabled=$plugin_enabled"
close_audacity

# What a user sets: the scripting module on (Preferences > Modules, which
# takes effect at the next start), and "Don't show this again" in the welcome
# dialog.
grep -q '^mod-script-pipe=' "$config" || fail "Audacity's first start did not record mod-script-pipe in $config"
python3 "$pipe_py" set-pref "$config" Module mod-script-pipe 1 GUI ShowSplashScreen 0

# ---------------------------------------------------------------------------
# Second start, scripted. If Audacity checks plug-ins again at a start, its
# checker process loads the scripting module too and re-creates the pipe,
# which then has no reader: one more start is allowed for that.
# ---------------------------------------------------------------------------
# Audacity 3.2 makes an effect's scripting command of its name: each word
# capitalised, then run together ("ACE Compressor" is "AceCompressor:").
command_id=""
for word in ${plugin_name//_/ }; do
    word="${word,,}"
    command_id+="${word^}"
done
# (pipefail: the status is the driver's.)
talk() { python3 "$pipe_py" talk "$COMMAND_TIMEOUT" "$@" 2>&1 | tee -a "$work/pipe.log" | sed 's/^/    /' >&2; }

session() {
    talk \
        "SetPreference: Name=/FileFormats/ExportFormat_SF1_Type/WAV_10000 Value=6" \
        "Import2: Filename=\"$work/input.wav\"" \
        "Help: Command=$command_id ::expect:: \"name\":\"$plugin_name\"" \
        "SelectAll:" \
        "$command_id:" \
        "Export2: Filename=\"$work/audacity-default.wav\" NumChannels=2" \
        "SelectAll:" \
        "RemoveTracks:" \
        "Import2: Filename=\"$work/input.wav\"" \
        "SelectAll:" \
        "$command_id: Use_Preset=\"Factory Preset:$PRESET\"" \
        "Export2: Filename=\"$work/audacity-preset.wav\" NumChannels=2" \
        "SaveProject2: Filename=\"$work/session.aup3\"" \
        "Exit:"
}

for attempt in 1 2; do
    start_audacity
    wait_for_main_window
    log "applying \"$plugin_name\" ($command_id:) through the scripting pipe"
    rc=0
    session || rc=$?
    [ "$rc" -eq 3 ] && [ "$attempt" -eq 1 ] && { log "the pipe has no reader (a plug-in check at start?): starting again"; close_audacity; continue; }
    [ "$rc" -eq 0 ] || fail "the scripted session failed (replies above, all in $work/pipe.log)"
    wait_for_exit
    break
done

# ---------------------------------------------------------------------------
# The comparison.
# ---------------------------------------------------------------------------
failures=0
for run in default preset; do
    log "comparing Audacity's export with torvane-render's ($run settings)"
    if ! python3 "$pipe_py" compare "$work/input.wav" "$work/audacity-$run.wav" "$work/render-$run.wav" \
        "$TOLERANCE" | sed 's/^/    /' >&2; then
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || fail "Audacity's result differs from torvane-render's (figures above)"
log "Audacity applies the bundle as torvane-render renders it"
