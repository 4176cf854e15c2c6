#!/bin/bash
# ardour_gui_cycle.sh -- open an EXISTING Ardour 7 session in Ardour's real GUI on a
# virtual X display, optionally roll the transport, save through the GUI's own
# "Common/Save" action, quit through "Common/Quit", and report by exit code.
# Nobody touches mouse or keyboard: Ardour is driven through its OSC control surface.
#
# Usage:  ardour_gui_cycle.sh SESSION_FOLDER SNAPSHOT_NAME [PLAY_SECONDS]
#   SESSION_FOLDER/SNAPSHOT_NAME.ardour must exist (sessions at any rate; the
#   Dummy engine is started at the session's own sample rate).
#   PLAY_SECONDS (optional, default 0): roll the transport this long before saving.
#
# Environment:
#   HOME (required)       a throw-away folder; Ardour's config is seeded under it.
#   XDG_CONFIG_HOME       default $HOME/.config; Ardour's config dir is $XDG_CONFIG_HOME/ardour7.
#   AGC_LOG_DIR           keep logs/screenshots here (default: a mktemp dir, removed on success).
#   AGC_KEEP_OSC=1        leave the OSC surface enabled in the saved session
#                         (default: put back the session's original OSC <Protocol> element).
#   AGC_READY_TIMEOUT     seconds to wait for the session to be up (default 60).
#   AGC_SAVE_TIMEOUT      seconds to wait for the .ardour file to be rewritten (default 30).
#   AGC_QUIT_TIMEOUT      seconds to wait for Ardour to exit after Quit (default 30).
#   ARDOUR_BIN            GUI launcher (default /usr/bin/ardour, Debian's wrapper for ardour7).
#   AGC_SCREEN            Xvfb screen geometry (default 1600x1000x24).
#   AGC_STRICT=1          fail if any window besides the editor is open once loaded.
#
# Exit codes: 0 success, 1 the cycle failed (logs are kept and their folder printed),
#             2 bad usage / precondition (nothing was started, session untouched).
#
# Needs (Debian 12): ardour (7.3), xvfb, xauth, openbox, python3 (standard library only).
# Optional: imagemagick (`import`) for a screenshot when something goes wrong,
#           x11-utils (`xwininfo`, `xprop`) for window checks (recommended, part of
#           most X installs; without it the window checks are skipped).
#
# Why OSC needs a session edit: the session file's <ControlProtocols> node is applied
# after the user config and overrides it, and every session Ardour saves lists OSC
# with active="0".  So for the duration of the run the session's OSC <Protocol>
# element is replaced by an active one (replies to the sender's port), and afterwards
# the original element is put back (unless AGC_KEEP_OSC=1).  If the cycle fails before
# the save was confirmed, the original session file is restored byte for byte.
#
# Known Ardour 7.3 bug worked around here: the first OSC message from a new client
# makes Ardour's OSC surface select "the first selected strip, else the master bus";
# with neither (a session WITHOUT a master bus, e.g. from ardour7-new_empty_session)
# Ardour segfaults.  Such sessions are refused with exit code 2.

set -u -o pipefail

PROG=$(basename "$0")
die_usage() { echo "$PROG: $*" >&2; exit 2; }

[ $# -ge 2 ] && [ $# -le 3 ] || die_usage "usage: $PROG SESSION_FOLDER SNAPSHOT_NAME [PLAY_SECONDS]"
[ -n "${HOME:-}" ] || die_usage "HOME must be set (point it at a temporary folder)"

# ---------------------------------------------------------------------------
# Stage 0 (outer): validate, then re-run ourselves under xvfb-run.
# xvfb-run -a picks a free display number and creates a private Xauthority;
# it tears the X server down when we exit, and passes our exit status through.
# ---------------------------------------------------------------------------
if [ -z "${_AGC_INNER:-}" ]; then
    SESSION_DIR=$(cd "$1" 2>/dev/null && pwd -P) || die_usage "no such folder: $1"
    SNAP=$2
    PLAY=${3:-0}
    [[ "$PLAY" =~ ^[0-9]+([.][0-9]+)?$ ]] || die_usage "PLAY_SECONDS must be a number: $PLAY"
    SESSION_FILE="$SESSION_DIR/$SNAP.ardour"
    [ -f "$SESSION_FILE" ] || die_usage "no session file: $SESSION_FILE"
    # A .pending file makes Ardour ask "recover from crash?" -- a modal dialog.
    [ ! -e "$SESSION_DIR/$SNAP.pending" ] || die_usage "$SESSION_DIR/$SNAP.pending exists (crash-recovery dialog would block); remove it first"
    for t in xvfb-run Xvfb xauth openbox python3 "${ARDOUR_BIN:-/usr/bin/ardour}"; do
        command -v "$t" >/dev/null 2>&1 || die_usage "missing tool: $t (apt-get install xvfb xauth openbox python3 ardour)"
    done
    # Master bus check (see the header: Ardour 7.3 OSC segfault without one).
    python3 - "$SESSION_FILE" <<'PY' || exit 2
import sys, xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as e:
    sys.stderr.write("ardour_gui_cycle: cannot parse %s: %s\n" % (sys.argv[1], e)); sys.exit(1)
for pi in root.iter("PresentationInfo"):
    if "MasterOut" in pi.get("flags", ""):
        sys.exit(0)
sys.stderr.write("ardour_gui_cycle: session has no master bus; Ardour 7.3's OSC surface "
                 "segfaults on such sessions, refusing.\n")
sys.exit(1)
PY
    export _AGC_INNER=1 _AGC_T0=${EPOCHREALTIME/./}
    # (xvfb-run adds "-nolisten tcp" itself; the script is run through bash so it
    # needs no execute bit.)
    exec xvfb-run -a -s "-screen 0 ${AGC_SCREEN:-1600x1000x24}" \
        "$BASH" "$(cd "$(dirname "$0")" && pwd -P)/$(basename "$0")" "$SESSION_DIR" "$SNAP" "$PLAY"
fi

# ---------------------------------------------------------------------------
# Stage 1 (inner, on the virtual display)
# ---------------------------------------------------------------------------
SESSION_DIR=$1; SNAP=$2; PLAY=${3:-0}
SESSION_FILE="$SESSION_DIR/$SNAP.ardour"
ARDOUR_BIN=${ARDOUR_BIN:-/usr/bin/ardour}
READY_TIMEOUT=${AGC_READY_TIMEOUT:-60}
SAVE_TIMEOUT=${AGC_SAVE_TIMEOUT:-30}
QUIT_TIMEOUT=${AGC_QUIT_TIMEOUT:-30}
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$HOME/.config}
CFG_DIR="$XDG_CONFIG_HOME/ardour7"

if [ -n "${AGC_LOG_DIR:-}" ]; then
    WORK=$AGC_LOG_DIR; mkdir -p "$WORK"; KEEP_WORK=1
else
    WORK=$(mktemp -d -t ardour_gui_cycle.XXXXXX); KEEP_WORK=0
fi
ALOG="$WORK/ardour.log"
T0=${_AGC_T0:-${EPOCHREALTIME/./}}     # microseconds since the epoch (bash >= 5)
ts() { local d=$(( ${EPOCHREALTIME/./} - T0 )); printf '%3d.%02ds' $((d / 1000000)) $((d % 1000000 / 10000)); }
log() { echo "[$PROG $(ts)] $*" >&2; }

ARDOUR_PID=""; OPENBOX_PID=""; SAVED=0; RESULT=1

# All OSC traffic goes through this helper.  It builds the UDP packet by hand
# (address, type-tag string and arguments, each padded to 4 bytes), sends it to
# 127.0.0.1:PORT from an ephemeral port and, with --wait, waits for any reply
# (Ardour answers to the sender's port because we set address-only="0").
OSC_PY="$WORK/osc.py"
cat > "$OSC_PY" <<'PY'
import socket, struct, sys, time
def pad(b):
    return b + b"\0" * (4 - len(b) % 4)
def message(addr, args):
    tags, data = ",", b""
    for a in args:
        if a.lstrip("-").isdigit():
            tags += "i"; data += struct.pack(">i", int(a))
        else:
            tags += "s"; data += pad(a.encode())
    return pad(addr.encode()) + pad(tags.encode()) + data
def parse(p):
    i = p.index(b"\0"); addr = p[:i].decode(); j = (i // 4 + 1) * 4
    k = p.index(b"\0", j); tags = p[j + 1:k].decode(); j = (k // 4 + 1) * 4
    out = []
    for t in tags:
        if t in "if":
            out.append(struct.unpack(">" + t, p[j:j + 4])[0]); j += 4
        elif t in "hd":
            out.append(struct.unpack(">" + ("q" if t == "h" else "d"), p[j:j + 8])[0]); j += 8
        elif t == "s":
            k = p.index(b"\0", j); out.append(p[j:k].decode()); j = (k // 4 + 1) * 4
    return addr, out
wait = 0.0
argv = []
for a in sys.argv[1:]:
    if a.startswith("--wait="):
        wait = float(a[7:])
    else:
        argv.append(a)
port, addr, args = int(argv[0]), argv[1], argv[2:]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
s.sendto(message(addr, args), ("127.0.0.1", port))
if wait > 0:
    s.settimeout(wait)
    try:
        d, _ = s.recvfrom(65536)
        a, vals = parse(d)
        print(a, *vals)
    except (socket.timeout, ConnectionRefusedError, ValueError):
        sys.exit(1)
PY
osc() { python3 "$OSC_PY" "$OSC_PORT" "$@"; }

shot() {  # best-effort screenshot + window list for diagnosis
    command -v import >/dev/null 2>&1 && import -window root "$WORK/$1.png" 2>/dev/null && log "screenshot: $WORK/$1.png"
    command -v xwininfo >/dev/null 2>&1 && xwininfo -root -tree 2>/dev/null | grep -E '^\s+0x[0-9a-f]+ "' > "$WORK/$1.windows.txt"
}
# Titles of the top-level windows the window manager currently manages (one per line).
windows() {
    command -v xprop >/dev/null 2>&1 || return 0
    local w
    for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'
    done
}
alive() { [ -n "$ARDOUR_PID" ] && kill -0 "$ARDOUR_PID" 2>/dev/null; }

cleanup() {
    if alive; then
        log "killing Ardour (pid $ARDOUR_PID)"
        kill -TERM "$ARDOUR_PID" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do alive || break; sleep 0.5; done
        alive && kill -KILL "$ARDOUR_PID" 2>/dev/null
        wait "$ARDOUR_PID" 2>/dev/null
    fi
    [ -n "$OPENBOX_PID" ] && kill "$OPENBOX_PID" 2>/dev/null && wait "$OPENBOX_PID" 2>/dev/null
    if [ -f "$WORK/session.orig" ]; then
        if [ "$SAVED" = 1 ]; then
            # Ardour saved: keep its file, only put the original OSC element back.
            if [ "${AGC_KEEP_OSC:-0}" != 1 ]; then
                python3 "$WORK/patch.py" restore-osc "$SESSION_FILE" "$WORK/osc_element.orig" \
                    || { log "FAILED to restore the session's OSC element"; RESULT=1; }
            fi
        else
            # No confirmed save: undo our OSC edit by restoring the original bytes.
            cp -p "$WORK/session.orig" "$SESSION_FILE" && log "session file restored to its original content"
        fi
    fi
    if [ "$RESULT" = 0 ] && [ "$KEEP_WORK" = 0 ]; then
        rm -rf "$WORK"
    else
        log "logs kept in $WORK"
    fi
    log "total $(ts) -> $([ "$RESULT" = 0 ] && echo SUCCESS || echo FAILURE)"
}
trap 'cleanup; exit $RESULT' EXIT
trap 'log "interrupted"; exit' INT TERM HUP

fail() { log "ERROR: $*"; shot failure; [ -f "$ALOG" ] && tail -n 20 "$ALOG" | sed 's/^/    ardour: /' >&2; exit 1; }

# Free UDP port for the OSC server.  (Ardour tries the next 19 ports if this one
# is taken meanwhile; the osc_url file below tells us where it really listens.)
OSC_PORT=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

# ---------------------------------------------------------------------------
# Python helper: seed Ardour's user config, edit/restore the session's OSC element.
# ---------------------------------------------------------------------------
cat > "$WORK/patch.py" <<'PY'
import os, re, sys, time
import xml.etree.ElementTree as ET

OSC_NAME = "Open Sound Control (OSC)"
# The element spans "<Protocol name=... />" or "<Protocol name=...> ... </Protocol>".
OSC_RE = re.compile(r'[ \t]*<Protocol\s+name="Open Sound Control \(OSC\)"[^>]*?(?:/>|>.*?</Protocol>)[ \t]*\n?', re.S)
ACTIVE_OSC = ('<Protocol name="%s" active="1" debugmode="0" address-only="0" remote-port="8000" '
              'banksize="0" striptypes="31" feedback="0" gainmode="0" send-page-size="0" '
              'plugin-page-size="0"/>' % OSC_NAME)

def seed_config_for(cfg, port, session_file):
    seed_config(cfg, port, session_rate(session_file), session_device(session_file))

def seed_config(cfg_dir, osc_port, rate, device):
    """User config: Dummy engine autostart, OSC on osc_port, no first-run wizard."""
    os.makedirs(cfg_dir, exist_ok=True)
    # ".a7" = "been here before" marker: without it the New-User wizard is modal.
    open(os.path.join(cfg_dir, ".a7"), "a").close()
    # An existing (even empty) "osc_url" file makes Ardour's OSC surface write its
    # real URL (osc.udp://host:port/) into it when it starts, and delete it on stop.
    open(os.path.join(cfg_dir, "osc_url"), "w").close()
    path = os.path.join(cfg_dir, "config")
    root = None
    if os.path.exists(path):
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError:
            root = None
    if root is None or root.tag != "Ardour":
        root = ET.Element("Ardour", {"version": "7.3.0"})
    conf = root.find("Config")
    if conf is None:
        conf = ET.SubElement(root, "Config")
    opts = {
        "try-autostart-engine": "1",  # start the saved engine state without the Audio/MIDI dialog
        "hide-dummy-backend": "0",    # release builds hide "None (Dummy)" unless this is 0
        "osc-port": str(osc_port),    # OSC server UDP port
    }
    for o in conf.findall("Option"):
        if o.get("name") in opts:
            conf.remove(o)
    for k, v in opts.items():
        ET.SubElement(conf, "Option", {"name": k, "value": v})
    cps = root.find("ControlProtocols")
    if cps is None:
        cps = ET.SubElement(root, "ControlProtocols")
    for p in cps.findall("Protocol"):
        if p.get("name") == OSC_NAME:
            cps.remove(p)
    cps.append(ET.fromstring(ACTIVE_OSC))
    extra = root.find("Extra")
    if extra is None:
        extra = ET.SubElement(root, "Extra")
    for a in extra.findall("AudioMIDISetup"):
        extra.remove(a)
    ams = ET.SubElement(extra, "AudioMIDISetup")
    states = ET.SubElement(ams, "EngineStates")
    st = ET.SubElement(states, "State", {
        "backend": "None (Dummy)", "driver": "Normal Speed", "device": device,
        "input-device": "", "output-device": "",
        "sample-rate": str(rate), "buffer-size": "1024", "n-periods": "2",
        "input-latency": "0", "output-latency": "0",
        "input-channels": "0", "output-channels": "0",
        "active": "1", "use-buffered-io": "0", "midi-option": "",
        "lru": str(int(time.time())),
    })
    ET.SubElement(st, "MIDIDevices")
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)

def session_rate(session_file):
    return ET.parse(session_file).getroot().get("sample-rate", "48000")

def session_device(session_file):
    # The device the session was last run on: another one makes Ardour ask
    # about the changed I/O in a modal dialog.
    hints = ET.parse(session_file).getroot().find("EngineHints")
    return hints.get("input-device", "Silence") if hints is not None else "Silence"

def enable_osc(session_file, orig_out):
    """Replace (or leave absent) the session's OSC element; save the original text."""
    text = open(session_file, encoding="utf-8").read()
    m = OSC_RE.search(text)
    orig = m.group(0) if m else ""
    open(orig_out, "w", encoding="utf-8").write(orig)
    if m:
        indent = re.match(r"[ \t]*", orig).group(0)
        text = text[:m.start()] + indent + ACTIVE_OSC + "\n" + text[m.end():]
        open(session_file, "w", encoding="utf-8").write(text)
    # No OSC element in the session: the user config's active OSC state applies.

def restore_osc(session_file, orig_in):
    orig = open(orig_in, encoding="utf-8").read()
    text = open(session_file, encoding="utf-8").read()
    m = OSC_RE.search(text)
    if m:
        text = text[:m.start()] + orig + text[m.end():]
    elif orig:
        sys.stderr.write("no OSC element in saved session; nothing restored\n")
    open(session_file, "w", encoding="utf-8").write(text)
    ET.parse(session_file)  # must still be well-formed XML

cmd = sys.argv[1]
if cmd == "seed":
    seed_config_for(sys.argv[2], int(sys.argv[3]), sys.argv[4])
elif cmd == "enable-osc":
    enable_osc(sys.argv[2], sys.argv[3])
elif cmd == "restore-osc":
    restore_osc(sys.argv[2], sys.argv[3])
elif cmd == "check-xml":
    ET.parse(sys.argv[2])
PY

log "session $SESSION_FILE, display $DISPLAY, OSC port $OSC_PORT, work dir $WORK"
python3 "$WORK/patch.py" seed "$CFG_DIR" "$OSC_PORT" "$SESSION_FILE" || fail "could not seed $CFG_DIR"
cp -p "$SESSION_FILE" "$WORK/session.orig" || fail "could not back up the session file"
python3 "$WORK/patch.py" enable-osc "$SESSION_FILE" "$WORK/osc_element.orig" || fail "could not enable OSC in the session"

# ---------------------------------------------------------------------------
# Window manager first: GTK2 dialogs/transient windows misbehave on a bare display.
# ---------------------------------------------------------------------------
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
if command -v xprop >/dev/null 2>&1; then
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
else
    sleep 1
fi

# ---------------------------------------------------------------------------
# Start Ardour.  -a: no announcements (no network), -n: no splash.
# ARDOUR_TRY_AUTOSTART_ENGINE=1 (also set in config) starts the saved Dummy engine
# state instead of showing the Audio/MIDI Setup dialog.
# ---------------------------------------------------------------------------
log "starting $ARDOUR_BIN"
ARDOUR_TRY_AUTOSTART_ENGINE=1 "$ARDOUR_BIN" -a -n "$SESSION_FILE" >"$ALOG" 2>&1 </dev/null &
ARDOUR_PID=$!

# ---------------------------------------------------------------------------
# Wait until the session is up: OSC server announced in osc_url, it answers
# /transport_frame, and the editor window "<name> - Ardour" is mapped.
# ---------------------------------------------------------------------------
deadline=$(( $(date +%s) + READY_TIMEOUT ))
osc_ok=0; win_ok=0; dialog_since=""
while :; do
    alive || { wait "$ARDOUR_PID"; rc=$?; ARDOUR_PID=""; fail "Ardour exited during startup (exit code $rc)"; }
    [ "$(date +%s)" -lt "$deadline" ] || fail "session not ready after ${READY_TIMEOUT}s (osc=$osc_ok window=$win_ok)"
    if [ "$osc_ok" = 0 ] && [ -s "$CFG_DIR/osc_url" ]; then
        p=$(sed -n 's|^osc\.udp://[^:]*:\([0-9]*\)/.*|\1|p' "$CFG_DIR/osc_url")
        [ -n "$p" ] && OSC_PORT=$p
        if r=$(osc --wait=1 /transport_frame); then
            osc_ok=1; log "OSC up on port $OSC_PORT (reply: $r)"
        fi
    fi
    if [ "$win_ok" = 0 ]; then
        if command -v xwininfo >/dev/null 2>&1; then
            # The editor's title becomes "<snapshot> - Ardour" once the session is loaded.
            if xwininfo -root -tree 2>/dev/null | grep -q ' - Ardour": ("ardour_ardour"'; then
                win_ok=1; log "editor window is up"
            fi
        else
            win_ok=1
        fi
    fi
    # Modal dialogs that stop the load and that nobody will ever click away.
    dialogs=$(windows | grep -vx 'Ardour' | grep -v ' - Ardour$' || true)
    case "$dialogs" in
        *"Audio/MIDI Setup"*) fail "the Audio/MIDI Setup dialog appeared (the Dummy engine did not autostart)";;
        *"Missing Plugins"*)  fail "Ardour cannot find plug-ins the session uses ('Missing Plugins' dialog): install them where Ardour looks (LV2: ~/.lv2 or LV2_PATH; VST3: ~/.vst3, and index them first with /usr/lib/ardour7/ardour-vst3-scanner)";;
    esac
    if [ -n "$dialogs" ]; then
        dialog_since=${dialog_since:-$(date +%s)}
        [ $(( $(date +%s) - dialog_since )) -lt 10 ] || fail "a dialog blocks the load for 10s: $(tr '\n' '|' <<<"$dialogs")"
    else
        dialog_since=""
    fi
    [ "$osc_ok" = 1 ] && [ "$win_ok" = 1 ] && break
    sleep 0.5
done
log "session loaded"
# Anything besides the editor window is a dialog (missing plugins, old-session
# notice, ...).  A dialog can leave the session in an unexpected state: warn, keep
# a screenshot, and fail if AGC_STRICT=1.
others=$(windows | grep -vx 'Ardour' | grep -v ' - Ardour$' || true)
if [ -n "$others" ]; then
    log "WARNING: other windows are open: $(tr '\n' '|' <<<"$others")"
    shot dialogs
    [ "${AGC_STRICT:-0}" = 1 ] && fail "unexpected windows after load (AGC_STRICT=1)"
fi

# ---------------------------------------------------------------------------
# Optional: roll the transport for PLAY seconds, then stop.
# ---------------------------------------------------------------------------
if ! [[ "$PLAY" =~ ^0*([.]0*)?$ ]]; then
    r=$(osc --wait=2 /transport_frame) || fail "no /transport_frame reply before play"
    pos0=${r##* }
    log "rolling for ${PLAY}s from sample $pos0"
    osc /transport_play || fail "could not send /transport_play"
    sleep "$PLAY"
    osc /transport_stop || fail "could not send /transport_stop"
    sleep 0.5
    r=$(osc --wait=2 /transport_frame) || fail "no /transport_frame reply after stop"
    pos=${r##* }
    log "transport stopped at sample $pos"
    [ "$pos" -gt "$pos0" ] 2>/dev/null || fail "transport did not move ($pos0 -> $pos)"
fi

# ---------------------------------------------------------------------------
# Save through the GUI action (same as Session > Save / Ctrl+S): it stores the
# GUI's extra state too and clears the dirty flag, so Quit will not ask
# "save before quitting?".  Success = the .ardour file's mtime changes.
# ---------------------------------------------------------------------------
before=$(stat -c %y "$SESSION_FILE")
log "saving (Common/Save)"
osc /access_action Common/Save || fail "could not send Common/Save"
deadline=$(( $(date +%s) + SAVE_TIMEOUT ))
while [ "$(stat -c %y "$SESSION_FILE" 2>/dev/null)" = "$before" ]; do
    alive || fail "Ardour died while saving"
    [ "$(date +%s)" -lt "$deadline" ] || fail "session file not rewritten within ${SAVE_TIMEOUT}s"
    sleep 0.2
done
sleep 0.5   # Ardour writes to a temp file and renames; let the rest (history, instant.xml) land
python3 "$WORK/patch.py" check-xml "$SESSION_FILE" || fail "saved session file is not well-formed XML"
SAVED=1
log "saved ($(stat -c %y "$SESSION_FILE"))"

# ---------------------------------------------------------------------------
# Quit through the GUI action and wait for the process to end by itself.
# ---------------------------------------------------------------------------
log "quitting (Common/Quit)"
osc /access_action Common/Quit || fail "could not send Common/Quit"
deadline=$(( $(date +%s) + QUIT_TIMEOUT ))
while alive; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "Ardour still running ${QUIT_TIMEOUT}s after Quit; windows: $(windows | tr '\n' '|')"
    sleep 0.2
done
wait "$ARDOUR_PID"; rc=$?; ARDOUR_PID=""
[ "$rc" = 0 ] || fail "Ardour exited with code $rc after Quit"
log "Ardour exited cleanly"
RESULT=0
exit 0
