#!/usr/bin/env python3
"""The Python half of render_in_audacity.sh (standard library only).

    audacity_pipe.py make-input OUT.wav
        Writes the test input: 3 s of 48 kHz stereo 32-bit float, a low chord
        with noise bursts every quarter second whose peaks reach +3 dBFS, so
        that the clipper works on every burst. Each channel has bursts of its
        own, so a swap of the channels shows.
    audacity_pipe.py plugin-entry PLUGINREGISTRY.CFG URI
        Prints Audacity's record of the plug-in with that LV2 URI as
        "Name<TAB>Valid<TAB>Enabled"; exits 3 when Audacity has no record.
    audacity_pipe.py set-pref AUDACITY.CFG SECTION KEY VALUE [SECTION KEY VALUE]...
        Sets Audacity's settings in its configuration file, as its dialogs
        write them (Audacity must not be running).
    audacity_pipe.py talk TIMEOUT COMMAND...
        Sends each command through Audacity's scripting pipe and prints the
        reply; stops at the first that fails, that gets no reply within
        TIMEOUT seconds, or whose reply lacks an expected text (a command
        written "COMMAND ::expect:: TEXT"). "Exit:" gets no reply: Audacity
        closes the pipe as it quits.
    audacity_pipe.py compare INPUT.wav AUDACITY.wav RENDER.wav TOLERANCE
        Compares Audacity's export with the render tool's: frames, alignment
        and the largest difference, and prints the figures.

Exit codes: 0 fine, 1 a check failed, 2 bad use, 3 no record / no pipe.
"""

import errno
import math
import operator
import os
import re
import select
import struct
import subprocess
import sys
import time

RATE = 48000


# ---------------------------------------------------------------------------
# 32-bit float WAV files. The wave module reads only integer PCM, so the RIFF
# chunks are walked here; both WAVE_FORMAT_IEEE_FLOAT and the extensible
# header with the float sub-format (libsndfile's choice for some layouts) are
# read.
# ---------------------------------------------------------------------------
def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] not in (b"RIFF", b"RF64") or data[8:12] != b"WAVE":
        raise ValueError("%s is not a WAV file" % path)
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE and len(body) >= 26:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("%s has no fmt or data chunk" % path)
    tag, channels, rate, bits = fmt
    if tag != 3 or bits != 32:
        raise ValueError("%s is not 32-bit float (format tag %d, %d bits)" % (path, tag, bits))
    frames = len(samples) // (4 * channels)
    flat = struct.unpack("<%df" % (frames * channels), samples[:frames * channels * 4])
    return rate, [list(flat[c::channels]) for c in range(channels)]


def write_float_wav(path, rate, chans):
    frames, n = len(chans[0]), len(chans)
    inter = [chans[c][i] for i in range(frames) for c in range(n)]
    payload = struct.pack("<%df" % len(inter), *inter)
    fmt = struct.pack("<HHIIHH", 3, n, rate, rate * n * 4, n * 4, 32)
    fact = struct.pack("<I", frames)
    riff = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt \
        + b"fact" + struct.pack("<I", 4) + fact + b"data" + struct.pack("<I", len(payload)) + payload
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(riff)) + riff)


def make_input(path):
    seconds, peak_db = 3.0, 3.0
    frames = int(RATE * seconds)
    state = [0x2545F491]

    def noise():  # a fixed generator, so every run feeds the same samples
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x3FFFFFFF - 1.0

    chans = []
    for c in range(2):
        tone = (110.0, 165.0) if c == 0 else (110.0, 220.0)
        ch = [0.35 * math.sin(2 * math.pi * tone[0] * i / RATE)
              + 0.25 * math.sin(2 * math.pi * tone[1] * i / RATE + c) for i in range(frames)]
        # A burst every quarter second, the right channel's a little later.
        start = 2400 + c * 1700
        while start < frames:
            for k in range(min(4800, frames - start)):
                env = math.exp(-k / (0.004 * RATE))
                ch[start + k] += env * (0.9 * noise() + 0.6 * math.sin(2 * math.pi * 60.0 * k / RATE))
            start += RATE // 4
        chans.append(ch)
    top = max(abs(v) for ch in chans for v in ch)
    gain = 10 ** (peak_db / 20) / top
    write_float_wav(path, RATE, [[v * gain for v in ch] for ch in chans])


# ---------------------------------------------------------------------------
# Audacity's plug-in registry: an INI file, one section per plug-in.
# ---------------------------------------------------------------------------
def plugin_entry(registry, uri):
    section, entries = None, {}
    with open(registry, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                section = line
                entries.setdefault(section, {})
            elif section and "=" in line:
                key, value = line.split("=", 1)
                entries[section][key] = value
    for values in entries.values():
        if values.get("Path") == uri and values.get("EffectFamily", "LV2") == "LV2":
            print("%s\t%s\t%s" % (values.get("Name", ""), values.get("Valid", ""), values.get("Enabled", "")))
            return 0
    return 3


def set_pref(path, section, key, value):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    header = "[%s]" % section
    entry = "%s=%s" % (key, value)
    if header not in lines:
        lines += [header, entry]
    else:
        i = lines.index(header) + 1
        while i < len(lines) and not lines[i].startswith("["):
            if lines[i].split("=", 1)[0] == key:
                lines[i] = entry
                break
            i += 1
        else:
            lines.insert(lines.index(header) + 1, entry)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# The scripting pipe (mod-script-pipe). Audacity reads commands from
# .to.<uid> and answers on .from.<uid>, each reply ending with the line
# "BatchCommand finished: OK" (or "Failed!") and an empty line. Audacity
# opens .to first and only then .from, so .from is opened here without
# waiting for a writer, and .to without waiting for a reader: a pipe that
# nothing serves (left by an Audacity that is gone) is reported, not waited on.
# ---------------------------------------------------------------------------
REPLY_END = re.compile(r"(?:^|\n)BatchCommand finished: ([^\n]*)\n\n", re.S)


class Pipe:
    def __init__(self, timeout):
        uid = os.getuid()
        base = "/tmp/audacity_script_pipe"
        to_path, from_path = "%s.to.%d" % (base, uid), "%s.from.%d" % (base, uid)
        deadline = time.monotonic() + timeout
        while not (os.path.exists(to_path) and os.path.exists(from_path)):
            if time.monotonic() > deadline:
                raise PipeError("Audacity made no scripting pipe (%s) in %ds: is mod-script-pipe enabled?"
                                % (to_path, timeout))
            time.sleep(0.2)
        self.rfd = os.open(from_path, os.O_RDONLY | os.O_NONBLOCK)
        while True:
            try:
                self.wfd = os.open(to_path, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as e:
                if e.errno != errno.ENXIO:
                    raise
            if time.monotonic() > deadline:
                raise PipeError("nothing reads Audacity's scripting pipe %s after %ds" % (to_path, timeout))
            time.sleep(0.2)
        os.set_blocking(self.wfd, True)
        self.buffer = ""

    def send(self, command, timeout):
        before = window_titles()
        os.write(self.wfd, (command + "\n").encode())
        deadline = time.monotonic() + timeout
        dialogs = DialogWatch(before)
        while True:
            m = REPLY_END.search(self.buffer)
            if m:
                reply = self.buffer[:m.end()]
                self.buffer = self.buffer[m.end():]
                return m.group(1).strip(), reply.strip("\n")
            left = deadline - time.monotonic()
            if left <= 0:
                raise PipeError("no reply to \"%s\" within %ds (a dialog open in Audacity?); got so far: %r"
                                % (command, timeout, self.buffer))
            stuck = dialogs.stuck()
            if stuck:
                raise PipeError("Audacity opened a window, \"%s\", in answer to \"%s\" and waits on it "
                                "(a dialog for the user, an error message?)" % (stuck, command))
            ready, _, _ = select.select([self.rfd], [], [], min(left, 0.5))
            if ready:
                chunk = os.read(self.rfd, 65536)
                if not chunk:
                    # No writer (yet, or any more): Audacity opens its end
                    # after reading the first command; it closes it when it quits.
                    time.sleep(0.05)
                    continue
                self.buffer += chunk.decode("utf-8", "replace")


class PipeError(Exception):
    pass


def window_titles():
    # The top-level windows' titles, from the window manager (wmctrl).
    try:
        listing = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.SubprocessError):
        return set()
    return {line.split(None, 3)[3] for line in listing.splitlines() if len(line.split(None, 3)) == 4}


class DialogWatch:
    """A window that opens while a command runs and stays: the effect's
    progress window closes once the effect is done (5 to 8 s on a busy
    machine, nearly all of it in the plug-in's set-up), a dialog waiting for
    a user does not, and would hold the pipe until the timeout."""
    PATIENCE = 20.0

    def __init__(self, before):
        self.before, self.seen, self.next_look = before, {}, time.monotonic() + 1.0

    def stuck(self):
        now = time.monotonic()
        if now < self.next_look:
            return None
        self.next_look = now + 1.0
        new = window_titles() - self.before
        self.seen = {t: self.seen.get(t, now) for t in new}
        for title, since in self.seen.items():
            if now - since >= self.PATIENCE:
                return title
        return None


def talk(timeout, commands):
    try:
        pipe = Pipe(timeout)
    except PipeError as e:
        print("audacity_pipe: %s" % e)
        return 3
    for item in commands:
        command, _, expect = item.partition(" ::expect:: ")
        print(">> %s" % command)
        sys.stdout.flush()
        if command.strip() == "Exit:":
            os.write(pipe.wfd, b"Exit:\n")
            return 0
        started = time.monotonic()
        try:
            status, reply = pipe.send(command, timeout)
        except PipeError as e:
            print("audacity_pipe: %s" % e)
            return 1
        print("\n".join("   " + line for line in reply.splitlines() if line.strip()))
        print("   (%.1fs)" % (time.monotonic() - started))
        if status != "OK":
            print("audacity_pipe: Audacity answered \"%s\" to \"%s\"" % (status, command))
            return 1
        if expect and expect not in reply:
            print("audacity_pipe: the reply to \"%s\" lacks \"%s\"" % (command, expect))
            return 1
    return 0


# ---------------------------------------------------------------------------
# The comparison.
# ---------------------------------------------------------------------------
def best_lag(ref, other, max_lag, window):
    """The shift of other against ref that correlates best, searched over a
    window of ref around its largest jump (a burst's onset), where any offset
    shows sharply."""
    jumps = [abs(ref[i + 1] - ref[i]) for i in range(len(ref) - 1)]
    onset = max(range(len(jumps)), key=jumps.__getitem__)
    start = max(max_lag, min(onset - window // 4, len(ref) - window - max_lag))
    if start < max_lag or start + window + max_lag > len(other):
        return None, 0.0
    seg = ref[start:start + window]
    seg_energy = math.sqrt(sum(map(operator.mul, seg, seg))) or 1.0
    # Running sums of squares give each shifted window's energy at once.
    squares = [0.0]
    for v in other[start - max_lag:start + max_lag + window]:
        squares.append(squares[-1] + v * v)
    best, best_score = 0, -2.0
    for lag in range(-max_lag, max_lag + 1):
        part = other[start + lag:start + lag + window]
        dot = sum(map(operator.mul, seg, part))
        first = lag + max_lag
        energy = math.sqrt(max(squares[first + window] - squares[first], 0.0)) or 1.0
        score = dot / (seg_energy * energy)
        if score > best_score:
            best, best_score = lag, score
    return best, best_score


def db(v):
    return "%.2f dBFS" % (20 * math.log10(v)) if v > 0 else "-inf dBFS"


def compare(input_path, audacity_path, render_path, tolerance):
    tolerance = float(tolerance)
    rates, files = {}, {}
    for label, path in (("input", input_path), ("Audacity", audacity_path), ("torvane-render", render_path)):
        try:
            rates[label], files[label] = read_float_wav(path)
        except (OSError, ValueError) as e:
            print("FAIL: cannot read the %s file: %s" % (label, e))
            return 1
    failures = []
    inp, aud, ren = files["input"], files["Audacity"], files["torvane-render"]
    print("sample rates: input %d, Audacity %d, torvane-render %d"
          % (rates["input"], rates["Audacity"], rates["torvane-render"]))
    print("channels: input %d, Audacity %d, torvane-render %d" % (len(inp), len(aud), len(ren)))
    print("frames: input %d, Audacity %d, torvane-render %d" % (len(inp[0]), len(aud[0]), len(ren[0])))
    if len(set(rates.values())) != 1:
        failures.append("the sample rates differ")
    if len(aud) != len(ren):
        print("FAIL: Audacity exported %d channels, torvane-render wrote %d" % (len(aud), len(ren)))
        return 1
    if len(aud[0]) != len(ren[0]):
        failures.append("Audacity's export has %+d frames against torvane-render's"
                        % (len(aud[0]) - len(ren[0])))

    lags = []
    for c in range(len(ren)):
        lag, score = best_lag(ren[c], aud[c], 4096, 2048)
        lags.append(lag)
        if lag is None:
            failures.append("channel %d is too short to look for an offset" % (c + 1))
            continue
        print("channel %d: best cross-correlation lag %d samples (correlation %.6f)" % (c + 1, lag, score))
        if lag != 0:
            # The tool's output is lined up by the latency the plug-in has; an
            # offset is latency Audacity did not take off, or took off twice.
            failures.append("channel %d of Audacity's export is %d samples %s torvane-render's: Audacity "
                            "compensated %d samples %s latency than the plug-in has"
                            % (c + 1, abs(lag), "behind" if lag > 0 else "ahead of", abs(lag),
                               "less" if lag > 0 else "more"))

    frames = min(len(aud[0]), len(ren[0]))
    worst, worst_at, worst_channel, over = 0.0, 0, 0, 0
    for c in range(len(ren)):
        a, r = aud[c], ren[c]
        for i in range(frames):
            d = abs(a[i] - r[i])
            if d > tolerance:
                over += 1
            if d > worst:
                worst, worst_at, worst_channel = d, i, c + 1
    if worst == 0:
        print("max |Audacity - torvane-render|: 0, every sample the same (tolerance %.0e)" % tolerance)
    else:
        print("max |Audacity - torvane-render|: %.3g at frame %d, channel %d (tolerance %.0e); %d samples over it"
              % (worst, worst_at, worst_channel, tolerance, over))
    if worst > tolerance:
        first = next(i for i in range(frames) for c in range(len(ren)) if abs(aud[c][i] - ren[c][i]) > tolerance)
        print("first sample over the tolerance: frame %d (%.4f s)" % (first, first / rates["input"]))
        failures.append("the samples differ by up to %.3g (tolerance %.0e)" % (worst, tolerance))

    lag = lags[0]
    if lag and all(x == lag for x in lags):
        # Whether the offset is all: compare the overlap once lined up.
        span = range(max(0, -lag), min(frames, frames - lag))
        shifted = max(abs(aud[c][i + lag] - ren[c][i]) for c in range(len(ren)) for i in span)
        print("lined up by %d samples, max |Audacity - torvane-render| is %.3g" % (lag, shifted))

    in_peak = max(abs(v) for ch in inp for v in ch)
    out_peak = max(abs(v) for ch in aud for v in ch)
    change = max(abs(aud[c][i] - inp[c][i]) for c in range(min(len(aud), len(inp)))
                 for i in range(min(len(aud[0]), len(inp[0]))))
    print("the plug-in at work: input peak %s, Audacity's output peak %s, largest change %.3f"
          % (db(in_peak), db(out_peak), change))
    if change < 0.01:
        failures.append("Audacity's export equals the input: the effect did nothing")

    for f in failures:
        print("FAIL: %s" % f)
    return 1 if failures else 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "make-input":
        make_input(argv[1])
        return 0
    if len(argv) == 3 and argv[0] == "plugin-entry":
        return plugin_entry(argv[1], argv[2])
    if len(argv) >= 5 and len(argv) % 3 == 2 and argv[0] == "set-pref":
        for i in range(2, len(argv), 3):
            set_pref(argv[1], *argv[i:i + 3])
        return 0
    if len(argv) >= 3 and argv[0] == "talk":
        return talk(float(argv[1]), argv[2:])
    if len(argv) == 5 and argv[0] == "compare":
        return compare(*argv[1:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
