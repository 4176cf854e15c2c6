#!/usr/bin/env bash
# Measures torvane-render's batch throughput: eight 30 s stereo files at 4x
# oversampling, rendered with one worker and with two, three rounds each in
# turn (the machine's speed drifts, so the two are interleaved), and the share
# of each worker's time spent outside the plug-in: reading, writing and
# measuring. Prints the figures; asserts nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"

rounds="${ROUNDS:-3}"
build_dir="$TORVANE_ROOT/build"
torvane_configure "$build_dir"
cmake --build "$build_dir" --target torvane-render >/dev/null
tool="$build_dir/tools/render/torvane-render"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

# A mix-like signal: bursts of noise on the beat over a bass line, 16-bit.
python3 - "$work/in/track1.wav" <<'PY'
import math, random, struct, sys, wave
rate, seconds = 48000, 30
random.seed(1)
frames = bytearray()
for i in range(rate * seconds):
    t = i / rate
    burst = math.exp(-(t % 0.5) * 12.0)
    bass = 0.3 * math.sin(2 * math.pi * 55.0 * t)
    left = 0.6 * burst * random.uniform(-1, 1) + bass
    right = 0.6 * burst * random.uniform(-1, 1) + bass
    frames += struct.pack('<hh', int(left * 32767 * 0.9), int(right * 32767 * 0.9))
with wave.open(sys.argv[1], 'wb') as out:
    out.setnchannels(2); out.setsampwidth(2); out.setframerate(rate); out.writeframes(bytes(frames))
PY
for i in 2 3 4 5 6 7 8; do cp "$work/in/track1.wav" "$work/in/track$i.wav"; done

run_batch() {
    local jobs="$1"
    rm -rf "$work/out"
    "$tool" --set oversampling=2 --jobs "$jobs" --out-dir "$work/out" "$work/in" 2>/dev/null
}

# "throughput 12.3x real time" and "... 91 % of it in the plug-in" from the summary.
throughput() { sed -n 's/.*throughput \([0-9.]*\)x real time.*/\1/p'; }
plugin_share() { sed -n 's/.*per worker: .* \([0-9]*\) % of it in the plug-in.*/\1/p'; }

declare -A best_throughput=( [1]=0 [2]=0 ) share=( [1]=0 [2]=0 )
for round in $(seq "$rounds"); do
    for jobs in 1 2; do
        summary="$(run_batch "$jobs")"
        value="$(echo "$summary" | throughput)"
        echo "round $round, --jobs $jobs: ${value}x real time, $(echo "$summary" | plugin_share) % in the plug-in"
        if awk -v a="$value" -v b="${best_throughput[$jobs]}" 'BEGIN { exit !(a > b) }'; then
            best_throughput[$jobs]="$value"
            share[$jobs]="$(echo "$summary" | plugin_share)"
        fi
    done
done

echo
echo "best of $rounds, eight 30 s stereo files at 4x on $(nproc) cores:"
printf '  --jobs 1: %8.1fx real time, %3d %% of each worker'"'"'s time outside the plug-in\n' "${best_throughput[1]}" "$((100 - share[1]))"
printf '  --jobs 2: %8.1fx real time, %3d %% of each worker'"'"'s time outside the plug-in\n' "${best_throughput[2]}" "$((100 - share[2]))"
awk -v a="${best_throughput[2]}" -v b="${best_throughput[1]}" 'BEGIN { printf "  speed-up with two workers: %.2fx\n", a / b }'
